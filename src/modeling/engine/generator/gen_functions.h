// Operators and functions of generated rows: the solver instruction each
// compiled opcode writes, its argument count, and its value computed while
// generating. Shared by the row evaluator and the linearity checker.
#pragma once

struct EngineWorkArea;

// Results of gen_compute besides 0: the argument lies outside the
// function's domain, or the opcode is not a function the generator computes.
constexpr int kGenDomain = 5;
constexpr int kGenUnsupported = 14;

struct GenDistribution {
  int code;     // distribution code of the sampler
  int params;   // parameters before the point
  int kind;     // 1 density, 2 cumulative, 3 inverse
  int emitted;  // solver instruction
};

// Distribution opcodes 171..242; false for any other opcode.
bool gen_distribution(int opcode, GenDistribution &d);
// Emitted instruction and argument count (-1: a count operand follows) of an
// operator or function opcode; false when the opcode is none.
bool gen_operator(int opcode, int &emitted, int &args);
// a ^ p by the engine's rules: 0 or kGenDomain.
int gen_power(double a, double p, double &r);
// The value of opcode on its n arguments a (in source order): 0 and r, or
// kGenDomain / kGenUnsupported. Distribution samplers and the host's @USER
// function are entered one thread at a time.
int gen_compute(EngineWorkArea *wa, int opcode, const double *a, int n, double &r);
