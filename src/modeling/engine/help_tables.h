// Fixed tables of the help topics (help_tables.cpp).
#pragma once

// One group of the @ function catalogue: its heading and its entry lines,
// ended by a null pointer.
struct HelpGroup {
  const char *heading;
  const char *entries[76];
};

// Value forms of the SET topic's rows.
enum HelpValueForm { kHelpInt, kHelpReal5, kHelpReal1, kHelpHurdle };

struct HelpSetRow {
  int form;
  const char *description;
};

extern const HelpGroup kFunctionGroups[];
extern const int kFunctionGroupCount;
extern const char *const kPictureCodes[];  // ended by a null pointer
extern const HelpSetRow kSetRows[133];     // parameters 1 to 133
