// Text layouts of a model's current basis (written through VQwriteBasis).
#pragma once

struct Model;

// MPS model of the basic columns plus a unit column per basic slack.
int VQIwriteBasMPSFile(Model *model, const char *path);
// Every column and row with its status name.
int VQIwriteBasTxtFile(Model *model, const char *path);
// The basis matrix as coordinate text; 2044 when it is not square.
int VQIwriteBasMtxFile(Model *model, const char *path);
