// The command interpreter: the command table, recognition of (abbreviated)
// command words, the command loop of one script run with its error limit,
// and the small commands the loop carries out itself (page length, width,
// trace level, terse and verbose style, batch mode, time, passwords,
// database credentials). Larger commands are handed to their modules.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "modeling/api/engine_env.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"

namespace {

struct CommandEntry {
  const char *name;
  int category;  // 0: not listed by COM and CAT
  int hidden;    // 1: allowed while the model is hidden
  int model;     // 1: needs a current model
};

// The command table; the order matters for recognition, and an entry's
// position is its command number.
const CommandEntry kCommands[] = {
    {"MODEL", 2, 1, 0},   {"LOOK", 3, 0, 1},    {"QUIT", 7, 1, 0},   {"COM", 1, 1, 0},      {"CAT", 1, 1, 0},
    {"TAKE", 2, 1, 0},    {"GO", 5, 1, 0},      {"DEL", 6, 1, 1},    {"EXT", 6, 1, 0},      {"ALT", 6, 1, 1},
    {"DIV", 4, 1, 0},     {"RVRT", 4, 1, 0},    {"REV", 0, 1, 0},    {"TRACE", 0, 0, 0},    {"EDIT", 0, 0, 0},
    {"SOLU", 5, 1, 1},    {"NONZ", 5, 1, 1},    {"SAVE", 4, 1, 1},   {"GENL", 0, 0, 0},     {"GEN", 3, 0, 0},
    {"HELP", 1, 1, 0},    {"PAGE", 8, 1, 0},    {"IPTOL", 0, 1, 0},  {"RANGE", 5, 1, 0},    {"TERS", 8, 1, 0},
    {"VERB", 8, 1, 0},    {"BAT", 0, 1, 0},     {"MEM", 1, 1, 0},    {"CLRMEM", 0, 0, 0},   {"SMPS", 4, 0, 0},
    {"PAUS", 3, 1, 0},    {"TIME", 9, 1, 0},    {"MIN", 0, 1, 0},    {"MAX", 0, 1, 0},      {"BIP", 0, 1, 0},
    {"WIDTH", 8, 1, 0},   {"HMODEL", 0, 1, 0},  {"HIDE", 3, 1, 1},   {"SET", 8, 1, 0},      {"FREEZE", 8, 1, 0},
    {"STATS", 3, 0, 0},   {"PICTURE", 3, 0, 0}, {"RMPS", 2, 1, 0},   {"FRMPS", 2, 1, 0},    {"DBUID", 8, 1, 0},
    {"DBPWD", 8, 1, 0},   {"DEBUG", 5, 1, 0},   {"SMPI", 4, 0, 0},   {"INT", 0, 1, 1},      {"GIN", 0, 1, 1},
    {"FREE", 0, 1, 1},    {"SLB", 0, 1, 1},     {"SUB", 0, 1, 1},    {"APISET", 8, 1, 0},   {"DUAL", 3, 0, 1},
    {"VECTOR", 0, 0, 1},  {"XDETEQ", 3, 0, 1},  {"SCENE", 3, 0, 1},  {"RMPI", 2, 1, 0},     {"SHOWNL", 3, 0, 0},
    {"HEXT", 0, 1, 0},    {"SLPF", 0, 0, 0},    {"RLPF", 2, 0, 0},   {"SOLVERLOG", 0, 1, 0}, {"SOLVERPAR", 0, 1, 0},
    {"LISTFIX", 3, 0, 0}, {"VERSION", 1, 1, 0},
};
constexpr int kCommandCount = sizeof kCommands / sizeof kCommands[0];

enum Command {
  C_MODEL = 1, C_LOOK, C_QUIT, C_COM, C_CAT, C_TAKE, C_GO, C_DEL, C_EXT, C_ALT, C_DIV, C_RVRT, C_REV, C_TRACE,
  C_EDIT, C_SOLU, C_NONZ, C_SAVE, C_GENL, C_GEN, C_HELP, C_PAGE, C_IPTOL, C_RANGE, C_TERS, C_VERB, C_BAT, C_MEM,
  C_CLRMEM, C_SMPS, C_PAUS, C_TIME, C_MIN, C_MAX, C_BIP, C_WIDTH, C_HMODEL, C_HIDE, C_SET, C_FREEZE, C_STATS,
  C_PICTURE, C_RMPS, C_FRMPS, C_DBUID, C_DBPWD, C_DEBUG, C_SMPI, C_INT, C_GIN, C_FREE, C_SLB, C_SUB, C_APISET,
  C_DUAL, C_VECTOR, C_XDETEQ, C_SCENE, C_RMPI, C_SHOWNL, C_HEXT, C_SLPF, C_RLPF, C_SOLVERLOG, C_SOLVERPAR,
  C_LISTFIX, C_VERSION
};
static_assert(C_VERSION == kCommandCount, "command numbers follow the table");

constexpr int kPasswordRoom = 56;

// State of one call of commnd_ (one script run).
struct RunState {
  int errors = 0;
  bool help = false;
  char password[kPasswordRoom];
  int password_length = 0;
};

bool line_empty(const EngineWorkArea *wa) {
  return wa->input_length == 0 || wa->input_cursor < 1 || wa->input_cursor > wa->input_length;
}

void print_old_new(EngineWorkArea *wa, int oldValue, int newValue) {
  char line[64];
  blankl_(wa, wa->console_stream, 1);
  std::snprintf(line, sizeof line, " Old value:%8d", oldValue);
  tvr_print(wa, wa->console_stream, line);
  std::snprintf(line, sizeof line, " New value:%8d", newValue);
  tvr_print(wa, wa->console_stream, line);
  blankl_(wa, wa->console_stream, 1);
}

// Reads an optional sign and a number at the cursor: 0 when a number was read.
int read_signed(EngineWorkArea *wa, double &value) {
  double sign = 0;
  getsgn_(wa, sign);
  int error = 0;
  getnum_(wa, error, value);
  if (error == 0 && sign < 0) value = -value;
  return error;
}

// The text of the input line from the cursor to its end, as typed.
int typed_rest(const EngineWorkArea *wa, char *out, int room) {
  if (line_empty(wa)) return 0;
  int n = std::min(wa->input_length - wa->input_cursor + 1, room);
  std::memcpy(out, wa->input_typed + wa->input_cursor - 1, size_t(n));
  return n;
}

void raise_unknown(int32_t *heap, EngineWorkArea *wa, int number) {
  int n = std::min(64, std::max(0, wa->input_length - wa->input_cursor + 1));
  tvr_set_message_text(wa->MessageText2, wa->input_line + wa->input_cursor - 1, n);
  tvr_set_message_text(wa->MessageText1, wa->input_line + wa->input_cursor - 1, n);
  errmsh_(heap, wa, number);
}

void file_name_command(int32_t *heap, EngineWorkArea *wa, int mode) {
  std::FILE *f = nullptr;
  lunget2_(wa, f, 0);
  if (!f) return;
  std::fclose(f);
  solver_(heap, wa, mode, 0, 0, 0, 0, wa->last_file_name, static_cast<int>(std::strlen(wa->last_file_name)), -1);
}

void command_hide(int32_t *heap, EngineWorkArea *wa, RunState &rs) {
  char text[kTvrLineRoom];
  int n = 0;
  for (;;) {
    wa->no_echo_next = 1;
    getrsp_(wa, "Password? ", 5);
    wa->no_echo_next = 0;
    if (line_empty(wa)) {
      errmsh_(heap, wa, 61);
      return;
    }
    n = typed_rest(wa, text, kTvrLineRoom);
    if (n <= kPasswordRoom) break;
    wa->MessageInt0 = kPasswordRoom;
    errmsh_(heap, wa, 110);
    wa->input_length = 0;
  }
  char padded[kPasswordRoom];
  std::memset(padded, ' ', kPasswordRoom);
  std::memcpy(padded, text, size_t(n));
  if (wa->HiddenModelState > 0) {
    if (std::memcmp(padded, rs.password, kPasswordRoom) == 0) {
      wa->HiddenModelState = 0;
      blankl_(wa, wa->console_stream, 1);
      tvr_print(wa, wa->console_stream, "  Model is no longer hidden.");
      blankl_(wa, wa->console_stream, 1);
    } else {
      errmsh_(heap, wa, 112);
    }
    return;
  }
  std::memcpy(rs.password, padded, kPasswordRoom);
  rs.password_length = n;
  wa->input_length = 0;
  wa->no_echo_next = 1;
  getrsp_(wa, "Please reenter password to verify:", 17);
  wa->no_echo_next = 0;
  if (line_empty(wa)) {
    errmsh_(heap, wa, 61);
    return;
  }
  char again[kTvrLineRoom];
  int m = typed_rest(wa, again, kTvrLineRoom);
  if (m != n || std::memcmp(again, text, size_t(n)) != 0) {
    errmsh_(heap, wa, 114);
    return;
  }
  wa->HiddenModelState = 2;
  wa->trace_level = 0;
  blankl_(wa, wa->console_stream, 1);
  tvr_print(wa, wa->console_stream, "  Model is now hidden.");
  blankl_(wa, wa->console_stream, 1);
}

void command_credentials(EngineWorkArea *wa, bool password) {
  wa->no_echo_next = password ? 1 : 0;
  getrsp_(wa, password ? "Database password?" : "Database user id? ", 9);
  wa->no_echo_next = 0;
  char *target = password ? wa->db_password : wa->db_user_id;
  int &length = password ? wa->db_password_length : wa->db_user_id_length;
  std::memset(target, ' ', 127);
  length = typed_rest(wa, target, 127);
  target[length < 127 ? length : 127] = '\0';
}

void command_time(EngineWorkArea *wa) {
  int today = 0;
  vqgtdt_(today);
  double now = 0;
  cumtim_(now);
  double elapsed = double(today - wa->creation_day) * 86400.0 + now - wa->creation_seconds;
  if (elapsed < 0) elapsed = 0;
  int hours = static_cast<int>(elapsed / 3600);
  double rest = elapsed - hours * 3600.0;
  int minutes = static_cast<int>(rest / 60);
  double seconds = rest - minutes * 60.0;
  char line[96];
  std::snprintf(line, sizeof line, "  Cumulative HR:MIN:SEC =%4d:%2d:%5.2f", hours, minutes, seconds);
  blankl_(wa, wa->output_stream, 1);
  tvr_print(wa, wa->output_stream, line);
  blankl_(wa, wa->output_stream, 1);
}

// Help goes to the terminal and, while output is diverted, to the divert file too.
void show_help(int32_t *heap, EngineWorkArea *wa, int cmd) {
  help_(heap, wa, cmd, wa->console_stream);
  if (wa->output_stream != wa->console_stream) help_(heap, wa, cmd, wa->output_stream);
}

// Carries out one recognised command. Returns false when the loop ends.
bool dispatch(int32_t *heap, EngineWorkArea *wa, int cmd, RunState &rs) {
  switch (cmd) {
    case C_MODEL:
      nxblnk_(wa, 1);
      getmod_(heap, wa, 0, 0, 0, 0, rs.password, rs.password_length);
      break;
    case C_LOOK: {
      int first = 0, last = 0;
      read2h_(heap, wa, first, last);
      if (first > 0) {
        blankl_(wa, wa->output_stream, 1);
        look2_(heap, wa, first, last, 0, 0, 1, 0, wa->settings.LINLEN, wa->output_stream);
        blankl_(wa, wa->output_stream, 1);
      }
      break;
    }
    case C_QUIT:
      duincm_(wa, 0);
      if (wa->r_link_handle) {
        _RTEVRODELETE(wa->r_link_context, wa->r_link_handle);
        wa->r_link_handle = 0;
        wa->r_link_context = 0;
      }
      closesolverlog_(wa);
      return false;
    case C_COM:
      lstcat_(wa, wa->console_stream, 0);
      if (wa->output_stream != wa->console_stream) lstcat_(wa, wa->output_stream, 0);
      break;
    case C_CAT:
      // The questions are asked once, on the terminal.
      lstcat_(wa, wa->console_stream, 1);
      break;
    case C_TAKE:
      dotake_(wa);
      break;
    case C_GO:
      solver_(heap, wa, 0, 0, 0, 0, 0, " ", 1, -1);
      break;
    case C_DEL: {
      int first = 0, last = 0;
      read2h_(heap, wa, first, last);
      if (first == 0)
        errmsh_(heap, wa, 61);
      else
        deline_(heap, wa, first, last);
      break;
    }
    case C_EXT:
      getmod_(heap, wa, 1, wa->model_syntax, 0, 0, rs.password, rs.password_length);
      break;
    case C_ALT:
      altbos_(heap, wa);
      break;
    case C_DIV: {
      int result = 0;
      dodive_(wa, 0, "", "w", result);
      if (result == 1) errmsh_(heap, wa, 138);
      if (result == 2) errmsh_(heap, wa, 139);
      break;
    }
    case C_RVRT:
    case C_REV:
      dorvrt_(wa);
      break;
    case C_TRACE: {
      getrsp_(wa, "Trace level?", 6);
      double v = 0;
      if (line_empty(wa) || read_signed(wa, v) != 0) break;
      int level = static_cast<int>(std::trunc(std::min(v, 5.0)));
      print_old_new(wa, wa->trace_level, level);
      wa->trace_level = level;
      break;
    }
    case C_SOLU:
    case C_NONZ: {
      if (wa->solve_var_count == 0 && wa->solve_row_count == 0) {
        errmsh_(heap, wa, 104);
        break;
      }
      char header[kTvrLineRoom], names[kTvrLineRoom];
      int hl = 0, nl = 0;
      getcst_(wa, header, hl);
      getcvn2_(wa, names, nl);
      int flag = 0;
      if (hl == 0) {
        resultsummary_(heap, wa);
        flag = -1;
      }
      if (wa->model_status != 12) outsol_(heap, wa, cmd == C_SOLU ? 1 : 0, header, hl, names, nl, flag, 0);
      break;
    }
    case C_SAVE: {
      std::FILE *f = nullptr;
      lunget2_(wa, f, 0);
      if (!f) break;
      std::FILE *saved = wa->output_stream;
      wa->output_stream = f;
      if (wa->HiddenModelState > 0) {
        int result = 0;
        blwfshsave_(heap, wa, rs.password, rs.password_length, result);
        if (result == 1) errmsh_(heap, wa, 175);
        if (result == 2) errmsh_(heap, wa, 115);
      } else {
        // Every line whole, whatever the width, so the file reads back complete.
        look2_(heap, wa, 1, wa->model_text_line_count, 1, 0, 1, 0, 0, f);
      }
      std::fclose(f);
      wa->output_stream = saved;
      break;
    }
    case C_GENL:
      errmsh_(heap, wa, 61);
      break;
    case C_GEN:
      solver_(heap, wa, 1, 0, 0, 0, 0, " ", 1, -1);
      break;
    case C_PAGE: {
      nxblnk_(wa, 1);
      getrsp_(wa, "Page length?", 6);
      if (line_empty(wa)) {
        errmsh_(heap, wa, 61);
        break;
      }
      double v = 0;
      if (read_signed(wa, v) != 0) v = 0;  // text that is no number reads as 0
      if (v < 0 || v > kTvrMaxInt) {
        errmsh_(heap, wa, 61);
        break;
      }
      int page = static_cast<int>(v);
      print_old_new(wa, wa->settings.LENPAG, page);
      wa->settings.LENPAG = page;
      break;
    }
    case C_IPTOL: {
      getrsp_(wa, "IPTOL?", 3);
      double v = 0;
      if (line_empty(wa) || read_signed(wa, v) != 0 || v < 0 || v > 1) {
        errmsh_(heap, wa, 61);
        break;
      }
      char a[48], b[48], line[80];
      tvr_format_g(a, sizeof a, wa->settings.IPTOLR, 20, 8);
      tvr_format_g(b, sizeof b, v, 20, 8);
      blankl_(wa, wa->console_stream, 1);
      std::snprintf(line, sizeof line, " Old value:%s", a);
      tvr_print(wa, wa->console_stream, line);
      std::snprintf(line, sizeof line, " New value:%s", b);
      tvr_print(wa, wa->console_stream, line);
      blankl_(wa, wa->console_stream, 1);
      wa->settings.IPTOLR = v;
      break;
    }
    case C_RANGE:
      dorange_(heap, wa);
      break;
    case C_TERS:
      wa->settings.TERSEO = 1;
      break;
    case C_VERB:
      wa->settings.TERSEO = 0;
      break;
    case C_BAT:
      wa->batch_flag = std::abs(wa->batch_flag - 1);
      break;
    case C_MEM:
      mem_(wa);
      break;
    case C_CLRMEM: {
      int32_t *keep = wa->heap_address;
      intmem_(heap, wa);
      wa->heap_address = keep;
      break;
    }
    case C_SMPS:
      file_name_command(heap, wa, 3);
      break;
    case C_PAUS:
      pause_(heap, wa);
      break;
    case C_TIME:
      command_time(wa);
      break;
    case C_MIN:
    case C_MAX:
      wa->input_cursor = 1;
      getmod_(heap, wa, 0, 1, 0, 0, rs.password, rs.password_length);
      break;
    case C_BIP:
      getbip_(heap, wa);
      break;
    case C_WIDTH: {
      getrsp_(wa, "Terminal width? ", 8);
      if (line_empty(wa)) {
        errmsh_(heap, wa, 61);
        break;
      }
      double v = 0;
      int err = read_signed(wa, v);
      int width = 0;
      if (err == 0 && std::fabs(v) < kTvrMaxInt) width = static_cast<int>(v);
      if (err != 0 || std::fabs(v) >= kTvrMaxInt || width < 64 || width > wa->largest_terminal_width) {
        wa->MessageInt0 = 64;
        wa->MessageInt1 = wa->largest_terminal_width;
        errmsh_(heap, wa, 106);
        break;
      }
      print_old_new(wa, wa->settings.LINLEN, width);
      wa->settings.LINLEN = width;
      break;
    }
    case C_HMODEL: {
      int kind = 2;
      wa->input_cursor = 0;
      const char *word = "HMODEL:";
      int matched = 0;
      for (;;) {
        int p = wa->input_cursor + 1;
        while (p <= wa->input_length && wa->input_line[p - 1] == ' ') ++p;
        if (p > wa->input_length) {
          if (matched > 0) kind = 1;
          break;
        }
        wa->input_cursor = p;
        if (wa->input_line[p - 1] != word[matched]) break;
        if (++matched == 7) {
          kind = 1;
          break;
        }
      }
      wa->input_cursor = wa->input_length + 1;
      wa->trace_level = 0;
      getmod_(heap, wa, 0, 0, kind, 0, rs.password, rs.password_length);
      break;
    }
    case C_HIDE:
      command_hide(heap, wa, rs);
      break;
    case C_SET:
      setpcom_(wa);
      break;
    case C_FREEZE: {
      char dir1[kTvrMaxLine], dir2[kTvrMaxLine];
      std::memset(dir1, ' ', sizeof dir1);
      std::memset(dir2, ' ', sizeof dir2);
      dir1[0] = dir2[0] = '\0';
      int result = 0;
      putconfig_(wa, dir1, dir2, 260, result);
      if (result & 1) {
        errmsh_(heap, wa, 131);
        break;
      }
      char line[kTvrMaxLine + 8];
      blankl_(wa, wa->console_stream, 1);
      tvr_print(wa, wa->console_stream, "  Parameters successfully saved to file:");
      std::snprintf(line, sizeof line, "   %.750s", wa->config_path);
      tvr_print(wa, wa->console_stream, line);
      blankl_(wa, wa->console_stream, 1);
      break;
    }
    case C_STATS:
      solver_(heap, wa, 4, 0, 0, 0, 0, " ", 1, -1);
      break;
    case C_PICTURE: {
      int mode = 6, extra = 4;
      nxblnk_(wa, 1);
      if (wa->input_cursor <= wa->input_length) {
        nxchar_(wa);
        char c = wa->input_line[wa->input_cursor - 1];
        if (c == 'L') mode = 23;
        if (c == 'B') {
          mode = 24;
          nxblnk_(wa, 1);
          if (wa->input_cursor <= wa->input_length) {
            nxchar_(wa);
            int err = 0;
            double v = 0;
            getnum_(wa, err, v);
            if (err == 0) extra = static_cast<int>(v);
          }
        }
      }
      solver_(heap, wa, mode, 0, 0, 0, extra, " ", 1, -1);
      break;
    }
    case C_RMPS:
      dormpfile_(heap, wa, 1, 1);
      break;
    case C_FRMPS:
      dormpfile_(heap, wa, 1, 0);
      break;
    case C_DBUID:
      command_credentials(wa, false);
      break;
    case C_DBPWD:
      command_credentials(wa, true);
      break;
    case C_DEBUG:
      dodebug_(heap, wa, 0, 0, nullptr);
      break;
    case C_SMPI:
    case C_SLPF:
      file_name_command(heap, wa, 7);
      break;
    case C_INT:
    case C_GIN:
    case C_FREE:
    case C_SLB:
    case C_SUB:
      if (wa->model_syntax == 1 && wa->HiddenModelState == 0)
        getmod_(heap, wa, 1, wa->model_syntax, 0, 1, rs.password, rs.password_length);
      else
        errmsh_(heap, wa, 61);
      break;
    case C_APISET:
      setapicom_(heap, wa);
      break;
    case C_DUAL:
      solver_(heap, wa, 12, 0, 0, 0, 0, " ", 1, -1);
      break;
    case C_VECTOR:
      if (!(solver_(heap, wa, 14, 0, 0, 0, 0, " ", 1, -1) & 1)) errmsh_(heap, wa, 61);
      break;
    case C_XDETEQ:
      solver_(heap, wa, 16, 0, 0, 0, 0, " ", 1, -1);
      break;
    case C_SCENE: {
      getrsp_(wa, "Scenario index? ", 8);
      double v = 0;
      if (line_empty(wa) || read_signed(wa, v) != 0) break;
      double whole = std::trunc(v);
      if (std::fabs(v - whole) > 1e-5 || std::fabs(whole) > kTvrMaxInt) {
        errmsh_(heap, wa, 61);
        break;
      }
      solver_(heap, wa, 19, 0, 0, 0, static_cast<int>(whole), " ", 1, -1);
      break;
    }
    case C_RMPI:
      dormpfile_(heap, wa, 2, 0);
      break;
    case C_SHOWNL:
      solver_(heap, wa, 22, 0, 0, 0, 0, " ", 1, -1);
      break;
    case C_HEXT:
      getmod_(heap, wa, 1, wa->model_syntax, 2, 0, rs.password, rs.password_length);
      break;
    case C_RLPF:
      dormpfile_(heap, wa, 3, 0);
      break;
    case C_SOLVERLOG:
      dosolverlog_(heap, wa, -1);
      break;
    case C_SOLVERPAR:
      dosolverpar_(heap, wa);
      break;
    case C_LISTFIX:
      solver_(heap, wa, 26, 0, 0, 0, 0, " ", 1, -1);
      break;
    case C_VERSION:
      blankl_(wa, wa->output_stream, 1);
      printheaderver_(heap, wa);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace

int tvr_command_count() { return kCommandCount; }
const char *tvr_command_name(int k) { return k >= 1 && k <= kCommandCount ? kCommands[k - 1].name : ""; }
int tvr_command_category(int k) { return k >= 1 && k <= kCommandCount ? kCommands[k - 1].category : 0; }

int tvr_recognise_command(const EngineWorkArea *wa, int &errorCount) {
  return tvr_recognise_word(wa->input_line, wa->input_length, wa->input_cursor, errorCount);
}

int tvr_recognise_word(const char *line, int length, int c, int &errorCount) {
  int remembered = 0;
  for (int k = 1; k <= kCommandCount; ++k) {
    const char *e = kCommands[k - 1].name;
    int i = 0;
    bool prefix = false, differs = false;
    for (; e[i]; ++i) {
      int p = c + i;
      char ch = p <= length ? line[p - 1] : ' ';
      if (ch == ' ') {
        prefix = i > 0;
        differs = i == 0;
        break;
      }
      if (ch != e[i]) {
        differs = true;
        break;
      }
    }
    if (differs) continue;
    if (!prefix) {
      errorCount = 0;
      return k;
    }
    if (remembered) return -1;
    remembered = k;
  }
  return remembered;
}

int tvr_line_carries_password(const char *upperLine, int length) {
  int p = 1;
  while (p <= length && upperLine[p - 1] == ' ') ++p;
  if (p > length) return 0;
  int errors = 0;
  int cmd = tvr_recognise_word(upperLine, length, p, errors);
  if (cmd != C_HIDE && cmd != C_DBPWD) return 0;
  while (p <= length && upperLine[p - 1] != ' ') ++p;  // anything after the word is a password
  while (p <= length && upperLine[p - 1] == ' ') ++p;
  return p <= length;
}

void duincm_(EngineWorkArea *wa, int flag) {
  wa->command_under_way = flag;
  settevrostabilityflag_(~flag);
}

void commnd_(int32_t *heap, EngineWorkArea *wa, EngineEnv **envHolder) {
  setvarkomod_(wa, 0);
  wa->env = envHolder ? *envHolder : nullptr;
  wa->largest_terminal_width = wa->max_line_length;
  RunState rs;
  std::memset(rs.password, ' ', sizeof rs.password);
  for (;;) {
    wa->input_length = 0;
    wa->input_cursor = 0;
    wa->page_line_counter = 0;
    duincm_(wa, 0);
    std::memcpy(wa->prompt_active, wa->prompt_command, 2);
    wa->user_function_input = 0;
    nxchar_(wa);
    if (line_empty(wa)) {
      // The end of the script ends the run as QUIT does.
      if (wa->input_exhausted && wa->current_input == nullptr) {
        dispatch(heap, wa, C_QUIT, rs);
        return;
      }
      continue;
    }
    std::memcpy(wa->prompt_active, wa->prompt_continue, 2);
    rs.help = false;
    int cmd = 0;
    for (;;) {
      cmd = tvr_recognise_command(wa, rs.errors);
      if (cmd <= 0) {
        raise_unknown(heap, wa, cmd == 0 ? 117 : 118);
        rs.errors++;
        break;
      }
      if (cmd != C_HELP || rs.help) break;
      // HELP: a further word names the command whose help is wanted.
      nxblnk_(wa, 1);
      int p = wa->input_cursor;
      while (p <= wa->input_length && wa->input_line[p - 1] == ' ') ++p;
      if (p > wa->input_length) break;
      wa->input_cursor = p;
      rs.help = true;
    }
    if (cmd > 0 && rs.help) {
      show_help(heap, wa, cmd);
      continue;
    }
    if (cmd <= 0 || cmd == C_EDIT) {
      if (cmd == C_EDIT) {
        raise_unknown(heap, wa, 117);
        rs.errors++;
      }
      if (rs.errors >= 6) {
        if (wa->batch_flag > 0) {
          errmsh_(heap, wa, 8);
          closesolverlog_(wa);
          return;
        }
        rs.errors = 0;
        if (wa->current_input != nullptr) {
          errmsh_(heap, wa, 8);
          closetakefiles_(wa);
        }
      }
      continue;
    }
    if (cmd == C_HELP) {
      show_help(heap, wa, 0);
      continue;
    }
    const CommandEntry &entry = kCommands[cmd - 1];
    if (wa->HiddenModelState > 0 && entry.hidden == 0) {
      errmsh_(heap, wa, 111);
      continue;
    }
    if (entry.model && wa->model_text_line_count < 1) {
      errmsh_(heap, wa, 5);
      continue;
    }
    wa->page_line_counter = 0;
    duincm_(wa, -1);
    if (!dispatch(heap, wa, cmd, rs)) return;
  }
}
