// The HELP command (one topic per command number, a general help, the SET
// topic with the current parameter values) and the command lists of COM and
// CAT. Help text lines are written list-directed: the printer receives one
// blank and the stored text, which itself begins with a blank. The rows of
// the SET topic and the lines of COM and CAT are fixed formats.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "modeling/engine/api_params.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/help_tables.h"
#include "modeling/engine/neighbours.h"

namespace {

struct Topic {
  int numbers[2];
  const char *text;  // lines separated by "\n"; an empty line is a blank line
};

const char kLineRange[] =
    "\n The form of LINERANGE is either:\n\n    LINENUMBER \n\n or,\n\n    LINENUMBER1 LINENUMBER2\n";

// Topics by command number. Each begins with its heading.
const Topic kTopics[] = {
    {{2, 0},
     " LOOK command:\n\n Shows all or part of the current model.\n\n    LOOK ALL\n\n shows the whole model;\n\n"
     "    LOOK line1,line2\n\n shows the lines line1 to line2."},
    {{3, 0}, " QUIT command:\n\n Exits TEVRO. Any model that was not saved is lost."},
    {{4, 0}, " COMMAND command:\n\n Gives a listing of all TEVRO commands by category."},
    {{5, 0},
     " CATEGORY command:\n\n Lists the categories of commands and then, optionally,\n the commands in selected "
     "categories."},
    {{6, 0},
     " TAKE command:\n\n Takes a series of commands from a file whose contents\n appear exactly as they would be typed "
     "at the terminal.\n A file made by SAVE can be read back with TAKE."},
    {{7, 0}, " GO command:\n\n Solves the current model."},
    {{9, 0},
     " EXTEND command:\n\n Adds lines to the end of the current model. Type the\n lines as for MODEL; the word\n\n    END\n\n"
     " ends the input."},
    {{11, 0},
     " DIVERT command:\n\n Asks for a file name. All following high-volume output,\n such as solution reports, goes to "
     "that file until RVRT\n (REVERT) is given."},
    {{12, 13},
     " RVRT command:\n\n Undoes DIVERT: output reverts to the terminal, or to the\n previous divert file when more "
     "than one is open."},
    {{15, 0},
     " Switches  TEVRO  to full  screen  edit  mode.   Cursor keys,\n page keys and the keys below move through the "
     "model text:\n\n    <Home>              start of the line\n    <End>               end of the line\n"
     "    <PgUp>/<PgDn>       previous or next page\n    Cntrl-S             start of the model\n"
     "    Cntrl-E             end of the model\n    Cntrl-right arrow   next word\n"
     "    Shift-left arrow    previous word\n    Cntrl-P             leave the editor\n\n"
     " EDIT is available only on PC DOS versions."},
    {{16, 0},
     " SOLUTION command:\n\n Prints the standard solution report. DIVERT sends it to\n a file; NONZ gives the nonzero "
     "values only.\n\n    SOLU \"TEXT\" NAME\n\n    -or-\n\n    NONZ \"TEXT\" NAME\n\n SOLU does not solve the model: "
     "GO must come first. The\n optional text is printed at the start of the report, and\n only variables, attributes "
     "or rows whose names match NAME\n are printed."},
    {{17, 0},
     " NONZEROES command:\n\n Prints a short report of the nonzero variables and the\n binding rows. GO must come "
     "first. It makes most sense\n when the conversational style is TERSE.\n\n    NONZ \"TEXT\" NAME\n\n The optional "
     "text and name work as for SOLU."},
    {{18, 0},
     " SAVE command:\n\n Saves the current model in a text file. TAKE reads the\n file back."},
    {{19, 0},
     " GENL command:\n\n Like GEN, but the generated model is written in VARKO\n compatible format. Variable names "
     "longer than 8\n characters are compressed to fit and may then stop being\n unique; TEVRO warns when they do. "
     "DIVERT captures the\n output."},
    {{20, 0},
     " GEN command:\n\n Generates and displays the optimization problem.\n Variables that appear linearly show "
     "their coefficients\n exactly; those that appear nonlinearly in a row show \"?\"\n in place of the coefficient. "
     "When every variable can be\n computed directly no model is generated."},
    {{21, 0},
     " HELP command:\n\n HELP alone lists general information. HELP command gives\n help on that command."},
    {{22, 0},
     " PAGE command:\n\n Sets the page or screen size in lines.\n\n    PAGE 25\n\n pauses before the 25th line of a "
     "report; a carriage return\n prints the next batch.\n\n    PAGE 0\n\n sets the page size to infinity."},
    {{23, 0},
     " Form is:  IPTOL  F;   where  F  is a  nonnegative  fraction.\n\n When searching for another integer "
     "solution, only\n solutions better by the fraction F than the best one so\n far are considered."},
    {{24, 0},
     " RANGE command:\n\n Prints the range report on right-hand sides and objective\n coefficients. WIDTH sets its "
     "width and DIVERT sends it to\n a file. RANGE is disabled unless range computation is\n configured with\n\n"
     "    SET DUALCO 2\n\n which slows solving."},
    {{25, 0},
     " TERSE command:\n\n Terse conversational style: no solution report is printed\n automatically at the optimum; "
     "browse the solution with\n NONZ. VERBOSE undoes TERSE."},
    {{26, 0}, " VERBOSE command:\n\n Returns to the default verbose style."},
    {{27, 0},
     " BATCH command:\n\n Toggles terminal echoing. In batch mode output becomes\n more readable and the run stops at "
     "the first major error."},
    {{28, 0},
     " MEM command:\n\n Prints statistics of the memory used by the model\n generator, which is distinct from the "
     "solver's memory."},
    {{30, 0},
     " SMPS command:\n\n Saves a linear or quadratic program in free MPS format,\n readable again with FRMPS. MPS is a "
     "scalar format that\n drops sets and subscripts, so it is not recommended for\n saving typical models."},
    {{31, 0},
     " PAUSE command:\n\n In a TAKE file, pauses until a carriage return is typed.\n Any text after PAUSE on the line "
     "is typed to the terminal."},
    {{32, 0}, " TIME command:\n\n Displays the cumulative CPU time used since the engine\n started."},
    {{33, 34},
     " MIN/MAX commands:\n\n TEVRO also reads models written in VARKO syntax; MIN and\n MAX start the input of such a "
     "model. The two syntaxes\n differ, as the two versions of one small model show. In\n TEVRO syntax:\n\n"
     "    MAX= 20*X + 30*Y;\n    X < 50;\n    Y < 60;\n    X + 2*Y < 120;\n    END\n\n In VARKO syntax:\n\n"
     "    MAX 20X + 30Y\n    ST\n    X < 50\n    Y < 60\n    X + 2Y < 120\n    END\n\n TEVRO syntax is recommended."},
    {{35, 0},
     " BIP command:\n\n    BIP F\n\n When searching for another integer solution, only\n solutions better than F (bigger "
     "if MAX, smaller if MIN)\n are considered.\n\n    BIP NONE\n\n removes the value."},
    {{36, 0},
     " WIDTH command\n\n    WIDTH N\n\n Sets the terminal line width for input and output to N\n characters; useful when "
     "long names are truncated in\n reports."},
    {{38, 0},
     " HIDE command:\n\n Hides the model text: commands that would show it (LOOK,\n EDIT) are disabled and disk "
     "copies are enciphered. The\n model can still be solved and reported. HIDE prompts for\n a password of up to 56 "
     "characters; HIDE with the same\n password makes the model visible again."},
    {{40, 0},
     " FREEZE command:\n\n Saves all current parameter settings to disk, from where\n they are reloaded when the "
     "engine next starts. See SET."},
    {{41, 0}, " STATS command:\n\n Displays summary statistics of the generated model."},
    {{43, 0},
     " RMPS command:\n\n Reads an MPS file and converts the model to TEVRO format.\n Invalid characters in names "
     "become underscores."},
    {{44, 0},
     " FRMPS command:\n\n Reads a free-format MPS file and converts the model to\n TEVRO format. Names longer than "
     "32 characters are\n truncated."},
    {{45, 0},
     " DBUID command:\n\n Enters the user id for database access through @ODBC().\n It is held in memory only and "
     "never saved. DBPWD enters\n the password."},
    {{46, 0},
     " DBPWD command:\n\n Enters the database password for @ODBC(). It is held in\n memory only and never saved. "
     "DBUID enters the user id."},
    {{47, 0},
     " DEBUG command:\n\n Tracks down formulation errors in infeasible or unbounded\n linear programs. For an "
     "infeasible model it reports the\n Necessary and Sufficient sets of constraints and bounds,\n for an unbounded one "
     "the Necessary and Sufficient sets of\n variables."},
    {{48, 0},
     " SMPI command:\n\n Saves the model in MPI format, the format for moving\n models to and from the VARKO API, "
     "which reads and writes\n it with\n\n    VQreadMPIFile()\n    VQwriteMPIFile()\n\n MPI files are for porting "
     "only; SAVE keeps models in\n native format."},
    {{55, 0},
     " DUAL command:\n\n Generates the dual formulation of the current model. Row\n names become variable names; an "
     "unnamed row gets an\n underscore followed by its internal index."},
    {{57, 0},
     " XDETEQ command:\n\n Generates the explicit deterministic equivalent of the\n current model, which must be a "
     "stochastic program."},
    {{59, 0},
     " RMPI command:\n\n Reads a model in MPI format and converts it to TEVRO\n format. MPI is the format for moving "
     "models to and from\n the VARKO API; MPI files are for porting only, SAVE keeps\n models in native format."},
    {{60, 0}, " SHOWNL command:\n\n Shows only the rows of the generated model that contain\n nonlinearities."},
    {{63, 0}, " RLPF command:\n\n Reads a model in LP format and converts it to TEVRO\n format."},
    {{66, 0},
     " LISTFIX command:\n\n Lists the fixed variables that are substituted out of the\n model, with name, value and "
     "substitution row."},
};

void text_line(EngineWorkArea *wa, std::FILE *unit, const char *text, size_t len) {
  std::string line = " ";
  line.append(text, len);
  lprint_(wa, unit, line.data(), static_cast<int>(line.size()));
}

// Prints a topic text: each line list-directed, an empty line as a blank line.
void print_text(EngineWorkArea *wa, std::FILE *unit, const char *text) {
  const char *s = text;
  for (;;) {
    const char *e = std::strchr(s, '\n');
    size_t len = e ? size_t(e - s) : std::strlen(s);
    if (len == 0)
      blankl_(wa, unit, 1);
    else
      text_line(wa, unit, s, len);
    if (!e) break;
    s = e + 1;
  }
}

void general_help(EngineWorkArea *wa, std::FILE *unit) {
  print_text(wa, unit,
             "\n TEVRO solves  mathematical  models entered in  natural form.\n"
             " TEVRO's solvers can handle both linear and nonlinear models,\n as well as integer variables.\n\n"
             " Typing \"COMMANDS\" lists the available commands.\n"
             " Typing \"HELP name\" gives help on the command called name.\n"
             " Typing \"HELP MODEL\" gives help on entering a\n formulation.\n");
}

void model_topic(EngineWorkArea *wa, std::FILE *unit) {
  print_text(wa, unit,
             " MODEL command:\n\n MODEL starts the input of a model from the keyboard. Each\n"
             " constraint ends with a semicolon. A model may have an\n objective of the form\n\n"
             "    \"MIN = expression\"  or  \"MAX = expression\"\n\n The word END ends the model.\n\n"
             " Other useful symbols are:\n\n"
             "    Relation   Order   Infix\n        >        (       +\n        <        )       -\n"
             "        =                /\n                         *\n                         ^\n");
  for (int g = 0; g < kFunctionGroupCount; ++g) {
    const HelpGroup &group = kFunctionGroups[g];
    text_line(wa, unit, group.heading, std::strlen(group.heading));
    for (int i = 0; group.entries[i]; ++i) text_line(wa, unit, group.entries[i], std::strlen(group.entries[i]));
    blankl_(wa, unit, 1);
  }
  print_text(wa, unit,
             "\n The following is an example of a valid model:\n\n     MODEL:\n     !   A simple product mix model;\n"
             "       MAX = PCREV * PCS + X2REV * XTS;\n       PCS < PCKEYB;  XTS < XTKEYB;\n"
             "       PCS + 2 * XTS < DRIVES;\n       PCREV  = 20;  XTREV  = 30;\n       PCKEYB = 60;  XTKEYB = 50;\n"
             "       10 * 12 > DRIVES;\n     END");
}

void line_range_topic(EngineWorkArea *wa, std::FILE *unit, const char *head) {
  print_text(wa, unit, head);
  print_text(wa, unit, kLineRange);
}

void picture_topic(EngineWorkArea *wa, std::FILE *unit) {
  print_text(wa, unit,
             " PICTURE command:\n\n Gives an abbreviated picture of the coefficients of the\n"
             " model in matrix form. Letters code the magnitude of the\n linear coefficients as below; integer "
             "coefficients 1 to 9\n appear as themselves, nonlinear ones as a question mark.\n");
  for (int i = 0; kPictureCodes[i]; ++i) text_line(wa, unit, kPictureCodes[i], std::strlen(kPictureCodes[i]));
  print_text(wa, unit,
             "\n Zero coefficients on the left-hand side are not shown;\n zero right-hand sides are.");
}

void apiset_topic(int32_t *heap, EngineWorkArea *wa, std::FILE *unit) {
  print_text(wa, unit,
             " APISET command:\n\n Sets default values of parameters of the VARKO solver\n library by their identifier, "
             "marked as integer or double:\n\n    APISET param-id {int|double} param-value\n\n These settings are not "
             "stored in the configuration file.\n");
  dispapiparams_(heap, wa);
  blankl_(wa, unit, 1);
}

// The exponent form of a real in 16 characters: 0.30000D-05.
std::string d_form(double v, int digits) {
  char mant[48];
  if (v == 0) {
    std::snprintf(mant, sizeof mant, "%.*fD+00", digits, 0.0);
  } else {
    int e = static_cast<int>(std::floor(std::log10(std::fabs(v)))) + 1;
    double m = v / std::pow(10.0, e);
    char tmp[32];
    std::snprintf(tmp, sizeof tmp, "%.*f", digits, std::fabs(m));
    if (tmp[0] == '1') {  // rounding reached 1.0
      ++e;
      m /= 10;
    }
    std::snprintf(mant, sizeof mant, "%.*fD%+03d", digits, m, e);
  }
  char field[64];
  std::snprintf(field, sizeof field, "%16s", mant);
  return field;
}

void set_topic(EngineWorkArea *wa, std::FILE *unit, int keptWidth) {
  print_text(wa, unit,
             " SET command:\n\n Type:   \n\n    SET <tolerance-index> <new-value>\n\n or,\n\n"
             "    SET <tolerance-name> <new-value>\n\n This overrides the default tolerances. The available\n"
             " tolerances are listed below with their current settings\n and a brief description; the manual has "
             "the details of\n each.\n");
  loadpvector_(wa);
  // The width is 132 only while the topic prints: the vector keeps the user's.
  wa->param_int[22] = keptWidth;
  text_line(wa, unit, " Tolerance:", 11);
  text_line(wa, unit, " Index   Name           Value   Description", 43);
  std::string rule = " " + std::string(76, '-');
  text_line(wa, unit, rule.data(), rule.size());
  for (int k = 1; k <= 133; ++k) {
    const HelpSetRow &row = kSetRows[k - 1];
    char marker[2] = {' ', '\0'};
    checkdef_(marker, wa, k);
    std::string value;
    std::string description = row.description;
    if (k == 22) {
      char f[24];
      std::snprintf(f, sizeof f, "%16d", keptWidth);
      value = f;
    } else if (row.form == kHelpInt) {
      char f[24];
      std::snprintf(f, sizeof f, "%16d", wa->param_int[k]);
      value = f;
    } else if (row.form == kHelpHurdle && wa->param_int[k] == 0) {
      value = std::string(12, ' ') + "NONE";
      if (k == 16) description = "   IP hurdle value";
    } else {
      value = d_form(wa->param_dbl[k], row.form == kHelpReal1 ? 1 : 5);
    }
    char head[16];
    std::snprintf(head, sizeof head, "  %c%3d   ", marker[0], k);
    std::string line = head;
    line += glbl8_[k].name;
    line += value;
    line += description;
    lprint_(wa, unit, line.data(), static_cast<int>(line.size()));
  }
  bool any = false;
  for (int k = 1; k <= kTvrParamCount; ++k) {
    char marker[2] = {' ', '\0'};
    checkdef_(marker, wa, k);
    if (marker[0] == '*') any = true;
  }
  if (any) {
    blankl_(wa, unit, 1);
    text_line(wa, unit, " (*) Tolerance not at default setting.", 38);
  }
  print_text(wa, unit,
             "\n All tolerances may be  returned to their  default values  by\n typing:\n\n    SET DEFAULT\n\n"
             " Omitting the new value shows the current value of a\n tolerance:\n\n    SET <tolerance-name>\n\n or,\n\n"
             "    SET <tolerance-index>\n\n FREEZE saves the current set of values to disk, from\n where they are "
             "reloaded each time TEVRO starts, for\n later use.");
}

}  // namespace

char checkdef_(char *marker, EngineWorkArea *wa, int index) {
  marker[0] = ' ';
  if (index < 1 || index > kTvrParamCount) return marker[0];
  const EngineParameter &q = glbl8_[index];
  switch (q.kind) {
    case TVR_PARAM_INT:
      if (wa->param_int[index] != q.idef) marker[0] = '*';
      break;
    case TVR_PARAM_DBL:
      if (!(wa->param_dbl[index] == q.ddef)) marker[0] = '*';
      break;
    case TVR_PARAM_SPC:
      if (wa->param_int[index] != 0) marker[0] = '*';
      break;
    default:
      break;
  }
  return marker[0];
}

void help_(int32_t *heap, EngineWorkArea *wa, int command, std::FILE *unit) {
  int kept = wa->settings.LINLEN;
  wa->settings.LINLEN = 132;
  struct Restore {
    EngineWorkArea *wa;
    int width;
    ~Restore() { wa->settings.LINLEN = width; }
  } restore{wa, kept};
  if (command < 1) {
    general_help(wa, unit);
    blankl_(wa, unit, 1);
    return;
  }
  blankl_(wa, unit, 1);
  bool found = true;
  switch (command) {
    case 1:
      model_topic(wa, unit);
      break;
    case 8:
      line_range_topic(wa, unit, " DELETE command:\n\n Deletes selected lines from the current model.\n\n    DELETE linerange\n");
      break;
    case 10:
      line_range_topic(wa, unit,
                       " ALTER command:\n\n Edits the current model by replacing text in a range of\n lines.\n\n"
                       "    ALTER linerange 'oldtext'newtext'\n");
      break;
    case 39:
      set_topic(wa, unit, kept);
      break;
    case 42:
      picture_topic(wa, unit);
      break;
    case 54:
      apiset_topic(heap, wa, unit);
      break;
    default: {
      found = false;
      for (const Topic &t : kTopics)
        if (t.numbers[0] == command || t.numbers[1] == command) {
          print_text(wa, unit, t.text);
          found = true;
          break;
        }
    }
  }
  if (!found) {
    blankl_(wa, unit, 1);
    text_line(wa, unit, " No help available on this command", 34);
  }
  blankl_(wa, unit, 1);
}

void lstcmd_(EngineWorkArea *wa, std::FILE *unit, int category) {
  int W = wa->settings.LINLEN;
  std::string buffer(size_t(std::max(0, W - 6)) + 16, ' ');
  int c = 1;
  auto flush = [&]() {
    std::string line = "      " + buffer.substr(0, size_t(c));
    lprint_(wa, unit, line.data(), static_cast<int>(line.size()));
    std::fill(buffer.begin(), buffer.begin() + c, ' ');
    c = 1;
  };
  int count = tvr_command_count();
  for (int k = 1; k <= count; ++k) {
    if (tvr_command_category(k) != category) continue;
    const char *name = tvr_command_name(k);
    size_t len = std::strlen(name);
    if (size_t(c) + len + 8 > buffer.size()) buffer.resize(size_t(c) + len + 16, ' ');
    std::memcpy(&buffer[size_t(c) - 1], name, len);
    c += 8;
    if (c + 8 > W - 6) flush();
  }
  if (c > 1) flush();
}

void lstcat_(EngineWorkArea *wa, std::FILE *unit, int mode) {
  static const char *const kCategories[] = {"Information ", "Input   ",       "Display ",
                                            "File Output ", "Solution",       "Problem Editing ",
                                            "Quit",         "System Parameters   ", "Miscellaneous   "};
  constexpr int kCategoryCount = 9;
  blankl_(wa, unit, 1);
  tvr_print(wa, unit, " TEVRO commands by category.  For information on a specific command, type:");
  tvr_print(wa, unit, " 'HELP command-name'.");
  for (int i = 1; i <= kCategoryCount; ++i) {
    blankl_(wa, unit, 1);
    char line[64];
    std::snprintf(line, sizeof line, " %3d) %s", i, kCategories[i - 1]);
    tvr_print(wa, unit, line);
    if (mode == 0) lstcmd_(wa, unit, i);
  }
  blankl_(wa, unit, 1);
  if (mode == 0) return;
  for (;;) {
    char ask[64];
    std::snprintf(ask, sizeof ask, " Which category is of interest (1 to%3d)?", kCategoryCount);
    tvr_print(wa, unit, ask);
    wa->input_length = 0;
    nxchar_(wa);
    int error = 0;
    double v = 0;
    if (wa->input_length == 0) return;
    getnum_(wa, error, v);
    if (error != 0) return;
    double k = std::trunc(v);
    if (k < 1 || k > kCategoryCount) return;
    tvr_print(wa, unit, " The commands in this category are:");
    lstcmd_(wa, unit, static_cast<int>(k));
  }
}
