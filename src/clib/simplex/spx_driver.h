// Declarations the simplex driver files use from other modules whose headers
// do not yet carry them. Every entry here names a function of another module
// with the signature that module documents; entries leave this file as the
// owning headers gain them.
#pragma once

#include "varko.h"

struct Model;
struct Env;
struct RandomGenerator;

extern "C" {
// Parameter access by identifier on a model.
int VQgetModelIntParameter(Model *model, int id, int *value);
int VQsetModelIntParameter(Model *model, int id, int value);
int VQgetModelDouParameter(Model *model, int id, double *value);
int VQsetModelDouParameter(Model *model, int id, double value);

// Artificial columns of the sifting method.
int VQaddArtColumns(Model *model, int flags, double penalty);
int VQdelArtColumns(Model *model, int flags);

}

// Objective value of a model at a point (linear, quadratic, nonlinear parts
// and constant); the number of failed evaluations is stored in *nerr.
double VQcalObjective(Model *model, const double *x, int *nerr);

extern "C" {
// Model file writers.
int VQwriteMPSFile(Model *model, const char *path, int format);
int VQwriteVARKOFile(Model *model, const char *path);
int VQwriteBasis(Model *model, const char *path, int format);
}
