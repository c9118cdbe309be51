// The generated model as the model generator leaves it for the statistics
// report, the scaling check and the range report: counts, the generator's
// index bounds, the heap blocks of the matrix in column form, and the row
// and variable maps of the model loaded into the solver library. Handles
// are 0 while no such block exists.
#pragma once

struct GeneratedModel {
  int m = 0;                     // rows, the objective row 1 included
  int n = 0;                     // columns
  int integer_count = 0;
  int binary_count = 0;
  int objective_flag = 0;        // not 0 when the model has an objective
  int objective_row = 1;         // row of the objective
  int posd_count = 0;            // positive-definiteness restrictions
  int quadratic_nonzeros = 0;    // of the model in the solver library
  int row_bound = 0;             // R: explicit rows, objective row included
  int column_bound = 0;          // K: structural columns
  int column_starts = 0;         // n + 1 ints, 1-based entry positions
  int row_numbers = 0;           // one int per entry; -r: nonlinear in row r
  int coefficients = 0;          // one double per entry
  int rhs = 0;                   // one double per row
  int row_types = 0;             // one int per row: > 0 <=, 0 =, < 0 >=
  int nonlinear_rows = 0;        // one int per row, > 0 nonlinear
  int saved_text = 0;            // copy of the generated model's text
  int row_map = 0;               // model row of a solver row
  int variable_map = 0;          // model variable of a solver column
  int leading_offset = 0;        // added for rows and columns
  int objective_row_flag = 0;    // rows: adds 1 when set
  int dropped_row_flag = 0;      // rows: subtracted
  // Read back from the solver model with the matrix above.
  int entry_count = 0;           // entries stored
  int entry_capacity = 0;        // room of row_numbers and coefficients
  int lower_bounds = 0;          // n doubles
  int bound_widths = 0;          // n doubles: upper - lower, an infinite upper kept
  int column_nonlinear = 0;      // n ints, 1 when the column occurs nonlinearly
  int objective_coefs = 0;       // n doubles, 1.0 for a column nonlinear in the objective
};
