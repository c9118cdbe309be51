// Declarations that the statement executor gathers while the generator runs
// the model's expressions, for the generator to hand to the solver:
// semicontinuous variables, branching priorities, special ordered and
// cardinality sets, and all-different sets. Every table is a count, a
// capacity and heap blocks indexed from 1; they live with the model.
#pragma once

struct DeclarationTables {
  // @SEMIC: one entry per declaration (variable int, lower and upper double).
  int semicCount = 0, semicCapacity = 0;
  int semicVariable = 0, semicLower = 0, semicUpper = 0;
  // @PRIORITY: (variable, priority) pairs; negativePriority -1 when a
  // negative priority was given (stored as 0).
  int priorityCount = 0, priorityCapacity = 0;
  int priorityVariable = 0, priorityValue = 0;
  int negativePriority = 0;
  // SOS and cardinality sets, one per label (numbered as in sos_names):
  // type 1..3 for SOS1..SOS3, 4 for @CARD; cardinality bound, -1 none.
  int sosCount = 0, sosCapacity = 0;
  int sosType = 0, sosCardinality = 0;
  int sosMemberCount = 0, sosMemberCapacity = 0;
  int sosMemberVariable = 0, sosMemberSet = 0;
  // All-different sets, one per label (numbered as in alldiff_names): the
  // value range, lower 2147483640 and upper -2147483640 until one is given;
  // members with a fixed flag (1: the variable's value was already fixed).
  int alldiffCount = 0, alldiffCapacity = 0;
  int alldiffLower = 0, alldiffUpper = 0;
  int alldiffMemberCount = 0, alldiffMemberCapacity = 0;
  int alldiffMemberVariable = 0, alldiffMemberFixed = 0, alldiffMemberSet = 0;
};
