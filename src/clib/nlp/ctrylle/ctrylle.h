// Pieces of the successive-LP warm start that the local NLP driver and its
// callbacks use: row violations and the relinearisation of a model.
#pragma once

struct Model;
struct SolutionRecord;

// Largest violation of a slack vector (right-hand side minus activity);
// *count receives the number of rows violated by more than feastol.
double do_slack_feas2(Model *model, const double *slack, int *count);
// Violation of row i of a residual vector (activity minus right-hand side).
double get_slack_i(Model *model, const double *v, int i);
// Every NLP element of every column becomes 1 (models without quadratic terms).
void VQsetNLPelementsOne(Model *model);
// Rewrites the objective coefficients of the nonlinear objective variables
// and the NLP elements with the partial derivatives at x.
int VQupdateNLPelements(Model *model, const double *x, SolutionRecord *rec, int *err, double *grad, int *idx,
                        double *gmax, int *nbig);
