// The term pool shared by the symbolic parser and the evaluator's structure
// pass: linear forms as chains of terms sorted by decreasing variable (a
// nonlinear flag per term), quadratic forms as chains of row terms whose
// flag holds the head of an inner linear form (variable -1 standing for the
// constant 1), and the algebra on them. Each user keeps a pool of its own;
// the operations are the same.
#pragma once

#include <vector>

struct TermPool {
  int freeHead = -1;
  std::vector<double> termCoef;
  std::vector<int> termFlag;  // linear term: nonlinear mark; row term: inner head
  std::vector<int> termNext;
  std::vector<int> termVar;
  int poolHigh = 0;  // one past the highest slot handed out since the last reset
  // Scratch of the quadratic product (pairs before they are chained).
  struct Pair {
    int i, j;
    double c;
  };
  std::vector<Pair> pairScratch;
};

// Sizes the pool to max(1024, nVars) slots chained in order; 0 or 2001.
int InitLF(TermPool *p, int nVars);
// Makes every slot free again (forms held elsewhere become invalid).
void ResetLF(TermPool *p);
int GetSpace(TermPool *p, int *index);
void ReturnSpace(TermPool *p, int index);
void FreeLF(TermPool *p, int head);
void FreeQF(TermPool *p, int *head);
void FreeQFstk(TermPool *p, int *heads, int top);
// Merges two chains; on equal variables the right term survives. With
// `nonlinear` every term of the result is flagged with coefficient 1.
// 1 for a head below -1, else 0.
int MergExp(TermPool *p, int nonlinear, int right, int left, int *result);
void QCMult(TermPool *p, int head, double factor);
// Quadratic form of (a + A)(b + B); 0 or 2001.
int LLQMult(TermPool *p, double a, double b, int chainA, int chainB, int *result);
int CopyLF_parse(TermPool *p, int head, int *result);
// Left quadratic form := left + right (each built from its linear form and
// constant when absent); the right one is consumed.
int QuadAdd(TermPool *p, int *leftQ, int *rightQ, int leftL, int rightL, double leftC, double rightC);
void flag_chain(TermPool *p, int head);
// Sums the linear forms heads[first..last] into heads[first] through one
// position per variable (`slot`, nVars + 1 entries of -1, left so), in one
// pass over the terms; the other heads become -1. Duplicates add or, when
// either is flagged (or `nonlinear`), keep the flag; exact zero sums drop.
void SumLF(TermPool *p, int *heads, int first, int last, int nonlinear, std::vector<int> &slot);
