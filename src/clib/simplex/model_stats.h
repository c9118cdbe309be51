// The statistics record of a model (`Model::stats`) and its loaders: counts
// of rows and columns by kind, nonzero counts, densest rows and columns, data
// ranges with a bad-scaling bit set, and counts of the integer, set,
// semicontinuous, quadratic, conic, semidefinite, all-different and nonlinear
// data. Loaders run after data is loaded or changed and print a short report
// through the model's log callback.
#pragma once

struct Model;

struct ModelStats {
  int nvar_lb;
  int nvar_ub;
  int nvar_box;
  int nvar_fix;
  int nvar_free;
  int nfree_single;
  int ncon_l;
  int ncon_e;
  int ncon_n;
  int ncon_r;
  int ncon_g;
  int nnz;
  int maxrow_nz;
  int maxcol_nz;
  double geo_row_nz;
  double geo_col_nz;
  int nbin;
  int nint;
  int ncont;
  int ncon_bin;
  int ncon_int;
  int ncon_cont;
  int nsets;
  int nvar_card;
  int nvar_sos1;
  int nvar_sos2;
  int nvar_sos3;
  int nvar_sc;
  int nqc_nz;
  int nqc_var;
  int nqc_con;
  int ncone_nz;
  int nposd;
  int nalldiff;
  int nnlp_con;
  int nnlp_var;
  int nnlp_nz;
  int nnlp_objnz;
  double a_max, a_min;
  double b_max, b_min;
  double c_max, c_min;
  double u_max, u_min;
  double l_max, l_min;
  double a_max_sc, a_min_sc, b_max_sc, b_min_sc, c_max_sc, c_min_sc, u_max_sc, u_min_sc, l_max_sc, l_min_sc;
  unsigned int badscale;
  unsigned int badscale_sc;
  int current;  // 1 while the gathered figures match the model
  int ncol_1nz;
  int ncol_2nz;
  int nrow_1nz;
  int nrow_2nz;
  int *row_order;  // 2m: rows by ascending count, then each row's position
  int *col_order;  // 2n: the same for columns
  int nRowOrder;   // m the order arrays were built for
  int nColOrder;   // n the order arrays were built for
};

// Frees the record with its order arrays and sets the pointer to null.
void VQI_FreeStats(ModelStats **stats);

int VQI_get_base_printlevel(Model *model, int *level);
int VQI_LoadBaseStats(Model *model);
int VQI_DisplayBaseSize(Model *model, int print);
int VQI_DisplayDataRange(Model *model, int print);
int VQI_LoadNnzData(Model *model, double *total, double *rowtime, double *coltime);
int VQI_LoadIntStats(Model *model);
int VQI_LoadSETStats(Model *model, int a, int b);
int VQI_LoadSEMIStats(Model *model);
int VQI_LoadQCPStats(Model *model);
int VQI_LoadNLPStats(Model *model);
int VQI_LoadPOSDStats(Model *model);
int VQI_LoadALLDIFFStats(Model *model);
int VQI_LoadStocStats(Model *model);
int VQI_LoadTimeStats(Model *model);
int VQI_LoadAllStats(Model *model);
