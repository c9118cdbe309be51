// Services a desktop host with windows, charts and status displays would
// provide. In the library a host drives through the API they are stubs:
// almost all return at once, a few answer a constant, and two do real work
// (chartcreate_ refuses charts with a numbered message; setpane0lock2_,
// beside the console printer, prints a status line).
#include "modeling/engine/engine.h"

int chartcreate_(int32_t *heap, EngineWorkArea *wa) {
  errmsh_(heap, wa, 332);
  return 0;
}

int thisistheapi_() { return kTvrTrue; }

void stsmem_(int64_t, int64_t) {}
void freelibrary_(EngineWorkArea *) {}
void settevrostabilityflag_(int) {}
void showstatuswindow_(int) {}
void displaystatusbar_(int) {}
void beeper_() {}
void printb_() {}
void ebox_(int) {}
void gotolf_(int) {}
void more_() {}

// Chart interfaces of the executor: charts are not offered by the library.
int chartdisplay_() { return 0; }
int charttype_() { return 0; }
int chartheader_() { return 0; }
int chartlegend_() { return 0; }
int chartaxislabels_() { return 0; }
int charthistobins_() { return 0; }
int charttemplatestring_() { return 0; }
int chartdelete_() { return 0; }
int chart2create_() { return 0; }
int chart2delete_() { return 0; }
int chart2show_() { return 0; }
int chart2type_() { return 0; }
int chart2title_() { return 0; }
int chart2xaxistitle_() { return 0; }
int chart2yaxistitle_() { return 0; }
int chart2zaxistitle_() { return 0; }
int chart2labels_() { return 0; }
int chart2legends_() { return 0; }
int chart2yaxislabels_() { return 0; }
int chart2loaddata_() { return 0; }
int chart2loadgroupdata_() { return 0; }
int chart2loadobjectdata_() { return 0; }
int chart2histobins_() { return 0; }
int chart2tornadobase_() { return 0; }
int chart2gantttasks_() { return 0; }
void chart2stackedbardir_() {}
int qv_() { return 0; }

// Progress box, status window and buttons of a desktop host.
void vqbremv_() {}
void vqbupdt_(int) {}
void hidestatuswindow_() {}
void clrstat_() {}
void clrsts_() {}
void clrsolvetime_() {}
void setintbutton_() {}
void updatesolvebuttons_() {}
void setfeintflag_() {}
void setpane0unlock_() {}
void getgeneratestatus_() {}
void newoutlinesready_() {}
void selectmultimipsolution_() {}
void getrtic_() {}
void rlsvar_() {}
void recvar_() {}
void nullname_() {}
void loadw_() {}
void geboss_() {}
