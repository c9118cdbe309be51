// The back-end operation tables of the spreadsheet, database and R links:
// the empty tables the library ships, the installation seam, the engine-side
// entries the command interpreter and the solve driver call, and the table
// of numbered messages each link status becomes.
#include <atomic>
#include <cstring>

#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/links/backend_links.h"

namespace {

// ---- Empty back ends: nothing is reached, start-up always fails. ----------------
int sheet_zero(int64_t &) { return 0; }
void sheet_exit(int64_t &) {}
void sheet_active(int64_t &, char *name, int room) {
  if (room > 0) name[0] = '\0';
}
int sheet_open(int64_t &, const char *) { return 0; }
int sheet_info(int64_t &, const char *, char *, int, int &, int &, int &, int &) { return 0; }
int sheet_build(int64_t &, const char *, int, int, int, int, char *, int) { return 0; }
int sheet_get_set(int64_t &, const char *, char *, int, int, int &) { return 0; }
int sheet_get_values(int64_t &, const char *, double *, int, int &, int &, int &) { return 0; }
int sheet_put_values(int64_t &, const char *, const double *, int, int &) { return 0; }
int sheet_put_set(int64_t &, const char *, const char *, int, int, int &) { return 0; }
int sheet_put_mixed(int64_t &, const char *, int, const int *, const void *const *, int &, int &) { return 0; }
int sheet_cells(int64_t &, const char *, int &) { return 0; }

const SheetBackend kEmptySheet = {sheet_zero,      sheet_exit,       sheet_active,  sheet_open,
                                  sheet_info,      sheet_build,      sheet_get_set, sheet_get_values,
                                  sheet_put_values, sheet_put_set,   sheet_put_mixed, sheet_cells};

void db_none(int64_t &) {}
void db_select(int64_t &, const char *, const char *, const char *, int &, char *, int) {}
void db_get_numbers(int64_t &, double *, int, const char *, const char *, int, int &, int &, int &, char *, int) {}
void db_get_texts(int64_t &, char *, int, int, const char *, const char *, int, int &, int &, int &, char *, int) {}
void db_put_numbers(int64_t &, const double *, int, const char *, const char *, int, int &, int64_t &, int, int &,
                    char *, int) {}
void db_put_texts(int64_t &, const char *, int, int, const char *, const char *, int, int &, int &, int, int &,
                  char *, int) {}

const DatabaseBackend kEmptyDatabase = {db_none,        db_select,      db_none,     db_get_numbers,
                                        db_get_texts,   db_put_numbers, db_put_texts};

constexpr int kRNotAvailable = 7;
int r_init(int64_t &, int64_t &) { return kRNotAvailable; }
int r_query(int64_t &, int64_t &, const char *) { return kRNotAvailable; }
int r_dims(int64_t &, int64_t &, const char *, int &, int64_t &, int *) { return kRNotAvailable; }
int r_numeric(int64_t &, int64_t &, const char *, double *, int64_t) { return kRNotAvailable; }
int r_text_size(int64_t &, int64_t &, const char *, int64_t &, int64_t &) { return kRNotAvailable; }
int r_text(int64_t &, int64_t &, const char *, char *, int64_t, int64_t) { return kRNotAvailable; }
int r_put_numeric(int64_t &, int64_t &, const char *, const double *, int, const int *) { return kRNotAvailable; }
int r_put_strings(int64_t &, int64_t &, const char *, const char *, int, int) { return kRNotAvailable; }
int r_na(int64_t &, int64_t &, double &) { return kRNotAvailable; }
int r_last_error(int64_t &, int &, char *) { return kRNotAvailable; }
void r_remove(int64_t &, int64_t &) {}

const RBackend kEmptyR = {r_init,        r_query,       r_dims, r_numeric,    r_text_size, r_text,
                          r_put_numeric, r_put_strings, r_na,   r_last_error, r_remove};

std::atomic<const SheetBackend *> g_sheet{&kEmptySheet};
std::atomic<const DatabaseBackend *> g_db{&kEmptyDatabase};
std::atomic<const RBackend *> g_r{&kEmptyR};

// Messages of each link status, by call; 0 where a status is success.
struct StatusMessage {
  LinkCall call;
  int status, message;
};
constexpr StatusMessage kLinkMessages[] = {
    // Spreadsheet reader.
    {LinkCall::SheetRead, 1, 0},    {LinkCall::SheetRead, 2, 33},   {LinkCall::SheetRead, 3, 143},
    {LinkCall::SheetRead, 4, 226},  {LinkCall::SheetRead, 5, 33},   {LinkCall::SheetRead, 6, 30},
    {LinkCall::SheetRead, 7, 48},   {LinkCall::SheetRead, 8, 53},   {LinkCall::SheetRead, 9, 227},
    {LinkCall::SheetRead, 10, 54},  {LinkCall::SheetRead, 11, 164}, {LinkCall::SheetRead, 12, 34},
    {LinkCall::SheetRead, 13, 36},  {LinkCall::SheetRead, 14, 27},  {LinkCall::SheetRead, 15, 163},
    {LinkCall::SheetRead, 16, 177}, {LinkCall::SheetRead, 17, 154}, {LinkCall::SheetRead, 18, 40},
    {LinkCall::SheetRead, 19, 159}, {LinkCall::SheetRead, 20, 315}, {LinkCall::SheetRead, 21, 386},
    // Spreadsheet writer.
    {LinkCall::SheetWrite, 1, 48},   {LinkCall::SheetWrite, 2, 102},  {LinkCall::SheetWrite, 3, 0},
    {LinkCall::SheetWrite, 4, 226},  {LinkCall::SheetWrite, 5, 149},  {LinkCall::SheetWrite, 6, 133},
    {LinkCall::SheetWrite, 7, 142},  {LinkCall::SheetWrite, 8, 140},  {LinkCall::SheetWrite, 9, 141},
    {LinkCall::SheetWrite, 10, 142}, {LinkCall::SheetWrite, 11, 167}, {LinkCall::SheetWrite, 12, 162},
    {LinkCall::SheetWrite, 13, 142}, {LinkCall::SheetWrite, 14, 166}, {LinkCall::SheetWrite, 15, 184},
    {LinkCall::SheetWrite, 16, 30},  {LinkCall::SheetWrite, 17, 224}, {LinkCall::SheetWrite, 18, 53},
    {LinkCall::SheetWrite, 19, 27},  {LinkCall::SheetWrite, 20, 175},
    // Database reader.
    {LinkCall::DbRead, 1, 0},   {LinkCall::DbRead, 2, 45},  {LinkCall::DbRead, 3, 38},  {LinkCall::DbRead, 4, 163},
    {LinkCall::DbRead, 5, 16},  {LinkCall::DbRead, 6, 159}, {LinkCall::DbRead, 7, 177}, {LinkCall::DbRead, 8, 124},
    {LinkCall::DbRead, 9, 315},
    // Database writer (its own statuses and those of the export manager).
    {LinkCall::DbWrite, 1, 126}, {LinkCall::DbWrite, 2, 149}, {LinkCall::DbWrite, 3, 0},
    {LinkCall::DbWrite, 4, 38},  {LinkCall::DbWrite, 5, 140}, {LinkCall::DbWrite, 6, 141},
    {LinkCall::DbWrite, 7, 142}, {LinkCall::DbWrite, 8, 166}, {LinkCall::DbWrite, 9, 184},
    {LinkCall::DbWrite, 10, 105}, {LinkCall::DbWrite, 11, 45},
    // R: starting the link (back-end result), reading, writing.
    {LinkCall::RStart, 1, 379}, {LinkCall::RStart, 2, 382}, {LinkCall::RStart, 3, 381}, {LinkCall::RStart, 4, 380},
    {LinkCall::RStart, 5, 384}, {LinkCall::RStart, 6, 380},
    {LinkCall::RRead, 1, 0},    {LinkCall::RRead, 2, 380},  {LinkCall::RRead, 3, 382},  {LinkCall::RRead, 4, 381},
    {LinkCall::RRead, 5, 380},  {LinkCall::RRead, 6, 384},  {LinkCall::RRead, 14, 154}, {LinkCall::RRead, 15, 40},
    {LinkCall::RRead, 16, 315}, {LinkCall::RRead, 22, 177}, {LinkCall::RRead, 23, 159},
    {LinkCall::RWrite, 1, 0},   {LinkCall::RWrite, 2, 379}, {LinkCall::RWrite, 3, 382}, {LinkCall::RWrite, 4, 381},
    {LinkCall::RWrite, 5, 380}, {LinkCall::RWrite, 6, 384}, {LinkCall::RWrite, 7, 383},
};

}  // namespace

const SheetBackend &tvr_empty_sheet_backend() { return kEmptySheet; }
const DatabaseBackend &tvr_empty_database_backend() { return kEmptyDatabase; }
const RBackend &tvr_empty_r_backend() { return kEmptyR; }

void tvr_install_link_backends(const SheetBackend *sheet, const DatabaseBackend *db, const RBackend *r) {
  g_sheet = sheet ? sheet : &kEmptySheet;
  g_db = db ? db : &kEmptyDatabase;
  g_r = r ? r : &kEmptyR;
}
const SheetBackend &tvr_sheet_backend() { return *g_sheet.load(); }
const DatabaseBackend &tvr_database_backend() { return *g_db.load(); }
const RBackend &tvr_r_backend() { return *g_r.load(); }

int xlxinit_(EngineWorkArea *wa) { return tvr_sheet_backend().init(wa->sheet_link_state); }
void xlxexit_(EngineWorkArea *wa) { tvr_sheet_backend().exit(wa->sheet_link_state); }
void odbcinit_(EngineWorkArea *wa) { tvr_database_backend().init(wa->db_link_state); }

void _RTEVRODELETE(int64_t &state, int64_t &handle) { tvr_r_backend().remove(state, handle); }

int _RTEVROQUERY(int64_t &state, int64_t &handle, const char *command) {
  return tvr_r_backend().query(state, handle, command);
}

// The caller's text buffer holds 512 characters.
int _RTEVROGETLASTERROR(int64_t &state, int &length, char *text) {
  char buffer[4096] = {};
  int len = 0;
  int rc = tvr_r_backend().last_error(state, len, buffer);
  if (rc != 0) return rc;
  length = len < 0 ? 0 : len > 511 ? 511 : len;
  std::memcpy(text, buffer, size_t(length));
  text[length] = '\0';
  return 0;
}

void tvr_link_set_text(char *slot, const std::string &text) {
  tvr_set_message_text(slot, text.data(), int(text.size() < size_t(kTvrMaxLine) ? text.size() : kTvrMaxLine));
}

int tvr_link_message(LinkCall call, int status) {
  if (status == 0) return -1;
  for (const StatusMessage &m : kLinkMessages)
    if (m.call == call && m.status == status) return m.message;
  // Statuses no table lists are failures the call did not expect.
  switch (call) {
    case LinkCall::SheetRead:
    case LinkCall::SheetWrite: return 30;
    case LinkCall::DbRead:
    case LinkCall::DbWrite: return 142;
    case LinkCall::RStart:
    case LinkCall::RRead: return 380;
    case LinkCall::RWrite: return 383;
  }
  return 142;
}

void tvr_link_report(int32_t *heap, EngineWorkArea *wa, LinkCall call, int status) {
  int m = tvr_link_message(call, status);
  if (m >= 0) errmsh_(heap, wa, m);
}
