// The statistics-package (R) link: @R reads an R object into a set, an
// attribute or a scalar, or writes one model object to an R object, through
// the R back end's eleven operations. The engine keeps attribute values with
// the last index fastest; R arrays run the first index fastest, so values are
// reordered on the way in and out.
#include <algorithm>
#include <cstring>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/solve/links/backend_links.h"

namespace {

constexpr int kKindAttribute = -16005;
constexpr int kKindScalar = -16003;
constexpr int kClassScalar = 0;
constexpr int kClassAttribute = 4;
constexpr int kClassSet = 12;
constexpr int64_t kMaxElements = int64_t(1) << 31;

// Back-end result to reader or writer result.
int map_backend(int rc) {
  switch (rc) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 5: return 6;
    default: return 5;
  }
}

// The engine position (0-based) of R position k (0-based) for lengths L.
bool reorder(int d, const int *lengths, const double *source, std::vector<double> &out, bool toR) {
  int64_t N = 1;
  for (int k = 0; k < d; ++k) {
    if (lengths[k] < 0) return false;
    N *= lengths[k];
    if (N > kMaxElements) return false;
  }
  try {
    out.assign(size_t(N), 0.0);
  } catch (const std::bad_alloc &) {
    return false;
  }
  std::vector<int64_t> stride(size_t(std::max(d, 1)), 1);
  for (int k = d - 2; k >= 0; --k) stride[size_t(k)] = stride[size_t(k) + 1] * lengths[k + 1];
  std::vector<int> tuple(size_t(std::max(d, 1)), 0);
  for (int64_t k = 0; k < N; ++k) {
    int64_t p = 0;
    for (int i = 0; i < d; ++i) p += tuple[size_t(i)] * stride[size_t(i)];
    if (toR) out[size_t(k)] = source[p];
    else out[size_t(p)] = source[k];
    // Count the tuple with the first index fastest.
    for (int i = 0; i < d; ++i) {
      if (++tuple[size_t(i)] < lengths[i]) break;
      tuple[size_t(i)] = 0;
    }
  }
  return true;
}

}  // namespace

int colmajororder_(int32_t *, EngineWorkArea *, int d, const int *lengths, const double *source,
                   std::vector<double> &out) {
  return reorder(d, lengths, source, out, true) ? 0 : 1;
}

int rowmajororder_(int32_t *, EngineWorkArea *, int d, const int *lengths, const double *source,
                   std::vector<double> &out) {
  return reorder(d, lengths, source, out, false) ? 0 : 1;
}

void shiftchar_(char &out, char c) { out = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

void legalchar_(char &out, char c) {
  shiftchar_(out, c);
  if (!((out >= 'A' && out <= 'Z') || (out >= '0' && out <= '9'))) out = '_';
}

int initr_(EngineWorkArea *wa) {
  if (wa->r_link_handle != 0) return 0;
  int rc = tvr_r_backend().init(wa->r_link_context, wa->r_link_handle);
  if (rc != 0) {
    wa->r_link_context = 0;
    wa->r_link_handle = 0;
  }
  return rc;
}

// Reads the R object named by the statement into its one target, storing
// values as computed values (the executor's origin of link data).
void rread_(int32_t *heap, EngineWorkArea *wa, int object, int kind, int, int, int, const char *name, int length,
            int &result) {
  result = 0;
  const int storeMode = 2;
  const std::string objectName(name ? name : "", name ? size_t(std::clamp(length, 0, kTvrMaxLine)) : 0);
  const char *rname = objectName.c_str();
  const RBackend &be = tvr_r_backend();
  const bool numbers = kind == kKindAttribute || kind == kKindScalar;
  int dims = 0;
  int64_t count = 0;
  int rc = be.dimensions(wa->r_link_context, wa->r_link_handle, rname, dims, count, nullptr);
  if (rc != 0) {
    result = map_backend(rc);
    return;
  }
  if (count < 0 || count > kMaxElements || dims < 0 || dims > kTvrMaxDim) {
    result = 5;
    return;
  }
  std::vector<int> lengths(size_t(std::max(dims, 1)), 0);
  if (dims > 0) {
    rc = be.dimensions(wa->r_link_context, wa->r_link_handle, rname, dims, count, lengths.data());
    if (rc != 0) {
      result = map_backend(rc);
      return;
    }
  }
  if (numbers) {
    std::vector<double> values(size_t(std::max<int64_t>(count, 1)));
    rc = be.numeric(wa->r_link_context, wa->r_link_handle, rname, values.data(), count);
    if (rc != 0) {
      result = map_backend(rc);
      return;
    }
    if (dims > 1) {
      std::vector<double> ordered;
      if (rowmajororder_(heap, wa, dims, lengths.data(), values.data(), ordered) != 0) {
        result = 1;
        return;
      }
      values.swap(ordered);
    }
    if (kind == kKindAttribute) {
      int s = 0, first = 0, stride = 0;
      if (!tvr_link_attr_layout(heap, wa, object, s, first, stride) || allocset_(heap, wa, s) != 0) {
        result = 5;
        return;
      }
      if (getsetlength_(heap, wa, s) > count) {
        result = 5;
        return;
      }
    }
    if (kind == kKindScalar) putval_(heap, wa, object, values[0], storeMode);
    else loadattr_(heap, wa, object, values.data(), count, storeMode);
    return;
  }
  if (object < 1 || object > wa->set_count) {
    result = 7;
    return;
  }
  int64_t strings = 0, characters = 0;
  rc = be.text_size(wa->r_link_context, wa->r_link_handle, rname, strings, characters);
  if (rc != 0) {
    result = map_backend(rc);
    return;
  }
  if (strings < 0 || strings > kMaxElements || characters < 0 || characters > kMaxElements) {
    result = 5;
    return;
  }
  std::vector<char> text(size_t(std::max<int64_t>(characters + strings, 8)) + 1, '\0');
  rc = be.text(wa->r_link_context, wa->r_link_handle, rname, text.data(), int64_t(text.size()) - 1, strings);
  if (rc != 0) {
    result = map_backend(rc);
    return;
  }
  // Each string becomes a member name.
  std::vector<std::string> names;
  size_t pos = 0;
  for (int64_t k = 0; k < strings && pos < text.size(); ++k) {
    std::string member;
    for (; pos < text.size() && text[pos] != '\0'; ++pos) {
      char c = 0;
      legalchar_(c, text[pos]);
      member += c;
    }
    ++pos;
    if (!member.empty() && member[0] >= '0' && member[0] <= '9') member.insert(member.begin(), '_');
    if (member.size() > size_t(kTvrNameLength)) member.resize(kTvrNameLength);
    names.push_back(member);
  }
  switch (loadset_(heap, wa, object, names, 0, names.size())) {
    case 0: result = 0; break;
    case 1: result = 1; break;
    case 2: result = 14; break;
    case 3: result = 15; break;
    case 6: result = 16; break;
    case 4: result = 23; wa->MessageInt1 = object; break;
    case 5: result = 22; wa->MessageInt1 = object; break;
    default: result = 5; break;
  }
}

// Writes one model object to the R object the statement's one text names.
void rwrite_(int32_t *heap, EngineWorkArea *wa, const int *argumentRefs, const int *pairs, int objects, int names,
             int &result) {
  result = 0;
  if (objects != 1 || names != 1 || !argumentRefs || argumentRefs[0] <= 0) {
    result = 7;
    return;
  }
  const std::string objectName = strfrmhp_(heap, wa, argumentRefs[0]);
  const char *rname = objectName.c_str();
  const int o = pairs[0], cls = pairs[1];
  std::vector<double> values;
  std::vector<int> lengths;
  std::string memberNames;
  if (cls == kClassAttribute) {
    int s = 0, first = 0, stride = 0;
    if (!tvr_link_attr_layout(heap, wa, o, s, first, stride) || allocset_(heap, wa, s) != 0) {
      result = 1;
      return;
    }
    tvr_link_attr_layout(heap, wa, o, s, first, stride);
    const int d = tvr_link_set_dim(heap, wa, s);
    const int m = getsetlength_(heap, wa, s);
    {
      EngineHeapLock lock;
      TvrStore st{heap, wa};
      if (d == 0) {
        lengths.push_back(m);
      } else {
        for (int k = 0; k < d; ++k)
          lengths.push_back(st.sf(&SetTable::member_count,
                                  st.get(wa->sets.parent_list, st.sf(&SetTable::parent_start, s) + k)));
      }
      for (int k = 0; k < m; ++k) values.push_back(st.dget(wa->var_value_block, first + k * stride));
    }
    // A sparse derived set has fewer members than its dimensions span: it
    // goes as a plain vector.
    int64_t span = 1;
    for (int L : lengths) span *= L;
    if (span != m) lengths.assign(1, m);
    if (lengths.size() > 1) {
      std::vector<double> ordered;
      if (colmajororder_(heap, wa, int(lengths.size()), lengths.data(), values.data(), ordered) != 0) {
        result = 1;
        return;
      }
      values.swap(ordered);
    }
  } else if (cls == kClassScalar) {
    lengths.push_back(1);
    EngineHeapLock lock;
    if (o < 1 || o > wa->element_capacity || wa->var_value_block <= 0) {
      result = 7;
      return;
    }
    values.push_back(TvrStore{heap, wa}.dget(wa->var_value_block, o));
  } else if (cls == kClassSet) {
    if (o < 1 || o > wa->set_count || allocset_(heap, wa, o) != 0) {
      result = 1;
      return;
    }
    const int m = getsetlength_(heap, wa, o);
    for (int k = 1; k <= m; ++k) {
      char text[400];
      int room = sizeof text;
      getsetmembername_(heap, wa, o, k, room, text);
      std::string name(text, size_t(std::max(room, 0)));
      name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == ' ' || c == '(' || c == ')'; }),
                 name.end());
      name.resize(kTvrNameLength, ' ');
      memberNames += name;
    }
  } else {
    result = 7;
    return;
  }
  int rc = initr_(wa);
  if (rc == 0) {
    const RBackend &be = tvr_r_backend();
    rc = cls == kClassSet
             ? be.put_strings(wa->r_link_context, wa->r_link_handle, rname, memberNames.data(),
                              int(memberNames.size() / kTvrNameLength), kTvrNameLength)
             : be.put_numeric(wa->r_link_context, wa->r_link_handle, rname, values.data(), int(lengths.size()),
                              lengths.data());
  }
  if (rc != 0) result = map_backend(rc);
}
