// The database link: the connection to a named data source (opened at the
// first transfer, reused while the source stays the same, closed after each
// solve command), the reader that fills attributes and scalars from table
// columns, the row store, and the writer that hands objects or output items
// to the database export manager. The credentials DBUID and DBPWD set are
// passed to the back end on every connect and never printed.
#include <algorithm>
#include <cstring>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/links/backend_links.h"

namespace {

constexpr int kItemSet = 12;
constexpr int kKindAttribute = -16005;
constexpr int kKindScalar = -16003;
constexpr int kMaxGrowCalls = 8;

// The back end's message text, cut at its NUL, into the second text argument.
void put_backend_text(EngineWorkArea *wa, const char *message) {
  tvr_link_set_text(link_text_arg2(wa), std::string(message, strnlen(message, kTvrMaxLine)));
}

}  // namespace

bool tvr_link_attr_layout(int32_t *heap, EngineWorkArea *wa, int a, int &set, int &first, int &stride) {
  set = first = stride = 0;
  if (a < 1 || a > wa->attribute_count || wa->attr_set_block <= 0) return false;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  set = st.get(wa->attr_set_block, a);
  if (set < 1 || set > wa->set_count) return false;
  int a0 = st.sf(&SetTable::attr_start, set);
  stride = st.sf(&SetTable::attr_start, set + 1) - a0;
  first = st.sf(&SetTable::attr_base, set) + (a - a0);
  return true;
}

// ---- Connection ---------------------------------------------------------------------------

void itcomp_(int32_t *, EngineWorkArea *wa, const char *name, int length, int &equal) {
  equal = wa->db_source_length > 0 && wa->db_source_length == length &&
          std::memcmp(wa->db_source_name, name, size_t(length)) == 0;
}

void exitdbs_(EngineWorkArea *wa) {
  tvr_database_backend().end(wa->db_link_state);
  wa->db_source_length = 0;
}

// Status 0 ready; 1 no room; 2 the back end refused the data source; 3 the
// back end has no connection object (its text in the second text argument).
void initdbs_(int32_t *heap, EngineWorkArea *wa, const char *source, int length, int &status) {
  status = 0;
  if (length < 0) length = 0;
  if (wa->db_source_length > 0) {
    int same = 0;
    itcomp_(heap, wa, source, length, same);
    if (same) return;
    exitdbs_(wa);
  }
  const DatabaseBackend &be = tvr_database_backend();
  odbcinit_(wa);
  if (wa->db_link_state == 0) {
    tvr_link_set_text(link_text_arg2(wa), "Could not initialize database object.");
    status = 3;
    return;
  }
  if (length > kTvrMaxLine) {
    status = 1;
    return;
  }
  std::string src(source, size_t(length));
  std::string user(wa->db_user_id, size_t(std::clamp(wa->db_user_id_length, 0, 127)));
  std::string password(wa->db_password, size_t(std::clamp(wa->db_password_length, 0, 127)));
  char message[kTvrMaxLine + 1] = {};
  tvr_link_set_text(link_text_arg2(wa), "");
  int rc = 0;
  be.select_source(wa->db_link_state, src.c_str(), user.c_str(), password.c_str(), rc, message, kTvrMaxLine);
  // The password copy does not outlive the call.
  std::fill(password.begin(), password.end(), '\0');
  if (rc > 0) {
    put_backend_text(wa, message);
    status = 2;
    return;
  }
  std::memcpy(wa->db_source_name, src.data(), src.size());
  wa->db_source_name[src.size()] = '\0';
  wa->db_source_length = length;
}

void dbuser_(EngineWorkArea *wa, int mode, char *user, char *password) {
  if (mode == 1) {
    int u = int(strnlen(user, 127)), p = int(strnlen(password, 127));
    clrdbs_(wa->db_user_id, wa->db_user_id_length, 127);
    clrdbs_(wa->db_password, wa->db_password_length, 127);
    std::memcpy(wa->db_user_id, user, size_t(u));
    std::memcpy(wa->db_password, password, size_t(p));
    wa->db_user_id_length = u;
    wa->db_password_length = p;
    return;
  }
  int u = std::clamp(wa->db_user_id_length, 0, 127), p = std::clamp(wa->db_password_length, 0, 127);
  std::memcpy(user, wa->db_user_id, size_t(u));
  user[u] = '\0';
  std::memcpy(password, wa->db_password, size_t(p));
  password[p] = '\0';
}

// ---- Row store ----------------------------------------------------------------------------

void loademx_(int32_t *heap, EngineWorkArea *wa, const int *kinds, const int *numbers, const int *firsts,
              const int *strides, const char *names, const double *values, int rows, int columns, int storeMode,
              int &status) {
  status = 0;
  if (rows < 0 || columns <= 0) return;
  // Member names first: the set's columns, member by member, define its members.
  std::vector<std::string> members;
  int set = 0;
  for (int j = 0; j < columns; ++j)
    if (kinds[j] == 4 || kinds[j] == 5) set = numbers[j];
  if (set > 0) {
    for (int k = 0; k < rows; ++k)
      for (int j = 0; j < columns; ++j)
        if (kinds[j] == 4 || kinds[j] == 5) {
          char fixed[kTvrNameLength];
          std::memcpy(fixed, names + (int64_t(k) * columns + j) * kTvrNameLength, kTvrNameLength);
          int len = kTvrNameLength, unchanged = 0;
          while (len > 0 && (fixed[len - 1] == ' ' || fixed[len - 1] == '\0')) --len;
          fixaname_(fixed, len, 0, unchanged);
          members.emplace_back(fixed, size_t(len));
        }
    int rc = loadset_(heap, wa, set, members, 0, members.size());
    if (rc != 0) {
      status = rc == 4 ? 2 : rc == 6 ? 4 : rc == 5 ? 3 : 1;
      return;
    }
  }
  // Values: column j of row k; an attribute column steps by its set's
  // attribute count, a scalar column holds one variable.
  for (int j = 0; j < columns; ++j) {
    if (kinds[j] != 0) continue;
    int s = 0, v = firsts[j], step = strides[j];
    if (numbers[j] > 0 && !tvr_link_attr_layout(heap, wa, numbers[j], s, v, step)) continue;
    for (int k = 0; k < rows; ++k, v += step)
      putval_(heap, wa, v, values[int64_t(k) * columns + j], storeMode > 0 ? 2 : storeMode);
  }
}

// ---- Reader ---------------------------------------------------------------------------------

void odbcread_(int32_t *heap, EngineWorkArea *wa, const int *objectsAndArgs, const int *kinds, int n, int argCount,
               int storeMode, int &status) {
  status = 0;
  if (n <= 0) {
    status = 2;
    return;
  }
  std::vector<int> objects(static_cast<size_t>(n)), types(static_cast<size_t>(n)), sets(static_cast<size_t>(n));
  int common = -1;
  for (int i = 0; i < n; ++i) {
    int o = objectsAndArgs[i];
    objects[size_t(i)] = o;
    if (kinds[i] == kKindAttribute) {
      types[size_t(i)] = 4;
      int s = 0, f = 0, k = 0;
      tvr_link_attr_layout(heap, wa, o, s, f, k);
      sets[size_t(i)] = s;
    } else if (kinds[i] == kKindScalar) {
      types[size_t(i)] = 0;
      sets[size_t(i)] = 0;
    } else {
      types[size_t(i)] = kItemSet;
      sets[size_t(i)] = o;
    }
    if (common >= 0 && sets[size_t(i)] != common) {
      status = 5;
      return;
    }
    common = sets[size_t(i)];
  }
  int ends = 0, text = 0, count = 0, endsSize = 0, textSize = 0;
  auto release = [&] {
    rlsblk_(wa, ends);
    rlsblk_(wa, text);
  };
  if (!tvr_link_args_from_blocks(heap, wa, objectsAndArgs + n, argCount, ends, text, count, endsSize, textSize)) {
    status = 1;
    return;
  }
  int c = n, sourcePos = 0, tablePos = 0, columnPos = 0, columns = 0, rc = 0;
  odbcarg2_(heap, wa, 0, 0, common, c, ends, text, count, endsSize, textSize, objects.data(), types.data(),
            sourcePos, tablePos, columnPos, columns, rc);
  if (rc != 0) {
    release();
    status = rc == 2 ? 1 : 2;
    return;
  }
  std::vector<std::string> args = tvr_link_args_read(heap, wa, ends, text, count);
  release();
  initdbs_(heap, wa, args[0].data(), int(args[0].size()), rc);
  if (rc != 0) {
    // A refused data source and a missing connection object both show the reason.
    status = rc == 1 ? 1 : 3;
    return;
  }
  if (c <= 0) return;
  // One column per object; attributes give one row per member of the common set.
  const int64_t e = common > 0 ? int64_t(getsetlength_(heap, wa, common)) * c : c;
  std::string columnNames;
  for (int j = 0; j < c; ++j) columnNames += args[size_t(j) + 2] + '\0';
  std::vector<double> buffer(size_t(std::max<int64_t>(e, 1)));
  int got = 0, needed = 0;
  for (int call = 0; call < kMaxGrowCalls; ++call) {
    char message[kTvrMaxLine + 1] = {};
    tvr_link_set_text(link_text_arg2(wa), "");
    rc = 0;
    got = needed = 0;
    tvr_database_backend().get_numbers(wa->db_link_state, buffer.data(), int(buffer.size()), args[1].c_str(),
                                       columnNames.data(), c, got, needed, rc, message, kTvrMaxLine);
    if (rc > 0) {
      put_backend_text(wa, message);
      status = 3;
      return;
    }
    if (got >= needed || needed <= int(buffer.size())) break;
    buffer.resize(static_cast<size_t>(needed));
  }
  got = std::clamp(got, 0, int(buffer.size()));
  if (got != e) {
    if (e == 0) {
      status = 8;
    } else {
      wa->MessageInt1 = got;
      wa->MessageInt2 = int(e);
      tvr_link_set_text(link_text_arg2(wa), "");
      status = 4;
    }
    return;
  }
  std::vector<int> colKinds(static_cast<size_t>(c), 0), numbers(static_cast<size_t>(c)), firsts(static_cast<size_t>(c)), strides(static_cast<size_t>(c), 0);
  for (int j = 0; j < c; ++j) {
    numbers[size_t(j)] = types[size_t(j)] == 4 ? objects[size_t(j)] : 0;
    firsts[size_t(j)] = objects[size_t(j)];
  }
  loademx_(heap, wa, colKinds.data(), numbers.data(), firsts.data(), strides.data(), nullptr, buffer.data(),
           int(e / c), c, storeMode, rc);
  if (rc != 0) status = rc == 1 ? 1 : rc == 2 ? 6 : rc == 3 ? 7 : 9;
}

// ---- Writer ---------------------------------------------------------------------------------

namespace {

// Opens the connection for a writer: its statuses as the writer reports them.
int initdbs_status_for_write(int32_t *heap, EngineWorkArea *wa, const std::string &source) {
  int rc = 0;
  initdbs_(heap, wa, source.data(), int(source.size()), rc);
  return rc == 0 ? 0 : rc == 1 ? 3 : 4;
}

}  // namespace

// Output items to database columns: one column per name, the items row
// after row. A column holds numbers or texts; the number columns and the
// text columns go to the back end in one write each.
int odbcwriteitems_(int32_t *heap, EngineWorkArea *wa, const std::vector<std::string> &args) {
  const EvalOutputList &items = wa->eval_output;
  const int columns = int(args.size()) - 2;
  if (columns <= 0 || items.itemCount <= 0 || items.itemCount % columns != 0) {
    tvr_link_set_text(link_text_arg2(wa), args[1]);
    return 8;
  }
  const int rows = items.itemCount / columns;
  std::vector<int> numberCols, textCols;
  for (int j = 0; j < columns; ++j) {
    const int kind = items.itemKinds[j] == 1;
    for (int r = 1; r < rows; ++r)
      if ((items.itemKinds[r * columns + j] == 1) != bool(kind)) {
        tvr_link_set_text(link_text_arg2(wa), args[size_t(j) + 2]);
        return 8;
      }
    (kind ? textCols : numberCols).push_back(j);
  }
  int rc = initdbs_status_for_write(heap, wa, args[0]);
  if (rc != 0) return rc;
  const DatabaseBackend &be = tvr_database_backend();
  char message[kTvrMaxLine + 1] = {};
  int written = 0, status = 0;
  auto names_of = [&](const std::vector<int> &cols) {
    std::string s;
    for (int j : cols) s += args[size_t(j) + 2] + '\0';
    return s;
  };
  tvr_link_set_text(link_text_arg2(wa), "");
  if (!numberCols.empty()) {
    std::vector<double> values;
    for (int r = 0; r < rows; ++r)
      for (int j : numberCols) values.push_back(items.numbers[items.itemPositions[r * columns + j] - 1]);
    int64_t count = 0;
    std::string names = names_of(numberCols);
    be.put_numbers(wa->db_link_state, values.data(), int(values.size()), args[1].c_str(), names.data(),
                   int(numberCols.size()), written, count, wa->settings.FILOUT, status, message, kTvrMaxLine);
  }
  if (status <= 0 && !textCols.empty()) {
    std::vector<char> texts;
    for (int r = 0; r < rows; ++r)
      for (int j : textCols) {
        const char *t = items.text + items.itemPositions[r * columns + j] - 1;
        std::string cell(t, strnlen(t, kTvrNameLength));
        cell.resize(kTvrNameLength, ' ');
        texts.insert(texts.end(), cell.begin(), cell.end());
      }
    int count = 0;
    std::string names = names_of(textCols);
    be.put_texts(wa->db_link_state, texts.data(), int(texts.size() / kTvrNameLength), kTvrNameLength,
                 args[1].c_str(), names.data(), int(textCols.size()), written, count, wa->settings.FILOUT, status,
                 message, kTvrMaxLine);
  }
  if (status > 0) {
    put_backend_text(wa, message);
    return 4;
  }
  return 0;
}

void odbcwrite_(int32_t *heap, EngineWorkArea *wa, const int *argBlocks, const int *pairs, int argCount, int n,
                const int *indexValues, int &status) {
  status = 0;
  int ends = 0, text = 0, count = 0, endsSize = 0, textSize = 0;
  if (!tvr_link_args_from_blocks(heap, wa, argBlocks, argCount, ends, text, count, endsSize, textSize)) {
    status = 3;
    return;
  }
  auto release = [&] {
    rlsblk_(wa, ends);
    rlsblk_(wa, text);
  };
  if (n == 0) {
    // An output expression list: [data source, table, column 1..c], given in full.
    std::vector<std::string> args = tvr_link_args_read(heap, wa, ends, text, count);
    release();
    if (args.size() < 3 || args[0].empty() || args[1].empty()) {
      status = 11;
      return;
    }
    status = odbcwriteitems_(heap, wa, args);
    return;
  }
  std::vector<int> objects(static_cast<size_t>(n)), types(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    objects[size_t(i)] = pairs[2 * i];
    types[size_t(i)] = pairs[2 * i + 1];
  }
  int sourcePos = 0, tablePos = 0, columnPos = 0, columns = 0, rc = 0;
  odbcarg3_(heap, wa, 0, n, ends, text, count, endsSize, textSize, objects.data(), types.data(), sourcePos,
            tablePos, columnPos, columns, rc);
  std::vector<std::string> args = tvr_link_args_read(heap, wa, ends, text, count);
  release();
  if (rc != 0) {
    status = rc == 1 ? 11 : rc == 2 ? 3 : rc == 3 ? 8 : rc == 4 ? 2 : 7;
    return;
  }
  rc = initdbs_status_for_write(heap, wa, args[0]);
  if (rc != 0) {
    status = rc;
    return;
  }
  // Object names and column names, each ended by NUL, the list by one more.
  std::string kattr, kcol;
  int npairs = n;
  for (int i = 0; i < n; ++i) {
    int o = objects[size_t(i)], t = types[size_t(i)];
    if (o < 1 && t != 26) {
      npairs = o;
      continue;
    }
    std::string name = t == 26 ? std::to_string(o) : tvr_link_object_name(heap, wa, t, o);
    if (name.empty()) {
      status = 7;
      return;
    }
    kattr += name + '\0';
  }
  kattr += '\0';
  for (size_t k = 2; k < args.size(); ++k) kcol += args[k] + '\0';
  kcol += '\0';
  odbcexp_(heap, wa, npairs, args[0].data(), int(args[0].size()), args[1].data(), int(args[1].size()), kattr.data(),
           kcol.data(), types.data(), 0, indexValues, status);
}
