// Parameter item lists: heap copies of the descriptor table owned by an
// environment or a model, sorted by identifier and ended by a terminator item
// with a null macro name. Copying, counting, lookup by identifier and by macro
// name, the item-level range getters and setters, binding an item to a field
// and the tuner's listing of tunable items.
#include <strings.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clib/base/params.h"

int parlist_cmp(const void *a, const void *b) {
  int x = static_cast<const par_list_t *>(a)->xxx_id;
  int y = static_cast<const par_list_t *>(b)->xxx_id;
  return x < y ? -1 : (x > y ? 1 : 0);
}

int gss_xxx_id_cmp(const void *a, const void *b) { return parlist_cmp(a, b); }

int gss_count_items(par_list_t *list) {
  if (!list) return 0;
  int n = 0;
  while (list[n].xxx_szid) ++n;
  return n;
}

namespace {

// Copies the descriptor fields (xxx_pos to xxx_step) of one item; the binding
// stays with the target.
void copy_fields(par_list_t *dst, const par_list_t *src) {
  void *local = dst->xxx_local;
  int32_t ldbl = dst->xxx_ldbl;
  *dst = *src;
  dst->xxx_local = local;
  dst->xxx_ldbl = ldbl;
}

// Allocates count + 1 items: fresh and zeroed when *dst is null, else the
// existing array resized (its bindings kept, new slots zeroed).
int reserve_items(par_list_t **dst, int count) {
  size_t bytes = (static_cast<size_t>(count) + 1) * sizeof(par_list_t);
  if (!*dst) {
    *dst = static_cast<par_list_t *>(std::calloc(static_cast<size_t>(count) + 1, sizeof(par_list_t)));
    return *dst ? 0 : 2001;
  }
  int old = gss_count_items(*dst);
  par_list_t *p = static_cast<par_list_t *>(std::realloc(*dst, bytes));
  if (!p) {
    std::free(*dst);
    *dst = nullptr;
    return 2001;
  }
  if (old < count)
    std::memset(p + old + 1, 0, (static_cast<size_t>(count) - old) * sizeof(par_list_t));
  *dst = p;
  return 0;
}

bool class_ok(const par_list_t *list, const par_list_t *item) {
  int lc = list[0].xxx_pos;
  if ((lc & VQ_PARCLASS_ENV) && !(item->xxx_class & VQ_PARCLASS_ENV)) return false;
  if ((lc & VQ_PARCLASS_MODEL) && !(item->xxx_class & VQ_PARCLASS_MODEL)) return false;
  return true;
}

void write_item(par_list_t *it, double v) {
  it->xxx_val = v;
  if (!it->xxx_local) return;
  if (it->xxx_type == VQ_INT_PARAMETER_TYPE && !it->xxx_ldbl)
    *static_cast<int32_t *>(it->xxx_local) = static_cast<int32_t>(v);
  else
    *static_cast<double *>(it->xxx_local) = v;
}

int to_int_clamped(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

int gss_copy_items(par_list_t *src, par_list_t **dst) {
  if (!dst) return 2010;
  int n = gss_count_items(src);
  int rc = reserve_items(dst, n);
  if (rc) return rc;
  for (int i = 0; i < n; ++i) copy_fields(&(*dst)[i], &src[i]);
  std::memset(&(*dst)[n], 0, sizeof(par_list_t));
  return 0;
}

int gss_copy_items_mask(par_list_t *src, par_list_t **dst, int mask, int *count) {
  if (count) *count = 0;
  if (!dst) return 2010;
  int n = gss_count_items(src), m = 0;
  for (int i = 0; i < n; ++i)
    if (src[i].xxx_class & mask) ++m;
  if (m == 0) return 0;
  int rc = reserve_items(dst, m);
  if (rc) return rc;
  int k = 0;
  for (int i = 0; i < n; ++i)
    if (src[i].xxx_class & mask) copy_fields(&(*dst)[k++], &src[i]);
  std::memset(&(*dst)[m], 0, sizeof(par_list_t));
  if (count) *count = m;
  return 0;
}

void gss_free_items(par_list_t **list) {
  if (!list || !*list) return;
  par_list_t *p = *list;
  for (int i = 0; p[i].xxx_szid; ++i) {
    p[i].xxx_szid = nullptr;
    p[i].xxx_name = nullptr;
    p[i].xxx_help = nullptr;
  }
  std::free(p);
  *list = nullptr;
}

par_list_t *gss_getitem_by_id(par_list_t *list, int count, int id, int *err) {
  if (!list) {
    if (err) *err = 2010;
    return nullptr;
  }
  par_list_t *found = nullptr;
  if (count > 0) {
    par_list_t key{};
    key.xxx_id = id;
    found = static_cast<par_list_t *>(
        std::bsearch(&key, list, static_cast<size_t>(count), sizeof(par_list_t), gss_xxx_id_cmp));
  } else {
    for (par_list_t *p = list; p->xxx_szid; ++p)
      if (p->xxx_id == id) {
        found = p;
        break;
      }
  }
  if (err) *err = found ? 0 : 2074;
  return found;
}

par_list_t *gss_getitem_by_szid(par_list_t *list, int count, const int *index, const char *name,
                                int *err) {
  if (!list || !name) {
    if (err) *err = 2010;
    return nullptr;
  }
  par_list_t *found = nullptr;
  if (index && count > 0) {
    int lo = 0, hi = count - 1;
    while (lo <= hi) {
      int mid = lo + (hi - lo) / 2;
      par_list_t *it = &list[index[mid]];
      int c = strcasecmp(it->xxx_szid, name);
      if (c == 0) {
        found = it;
        break;
      }
      if (c < 0) lo = mid + 1;
      else hi = mid - 1;
    }
  } else {
    for (par_list_t *p = list; p->xxx_szid; ++p)
      if (strcasecmp(p->xxx_szid, name) == 0) {
        found = p;
        break;
      }
  }
  if (err) *err = found ? 0 : 2074;
  return found;
}

void gss_sort_index_by_szid(const par_list_t *list, int count, int *index) {
  for (int i = 0; i < count; ++i) index[i] = i;
  std::sort(index, index + count, [list](int a, int b) {
    return strcasecmp(list[a].xxx_szid, list[b].xxx_szid) < 0;
  });
}

const char *VQI_GetNamePar(par_list_t *list, int count, int id) {
  par_list_t *it = gss_getitem_by_id(list, count, id, nullptr);
  return it ? it->xxx_name : nullptr;
}

int VQI_GetDouParRange(par_list_t *list, int count, int id, double *mn, double *mx) {
  if (!list) return 2010;
  par_list_t *it = gss_getitem_by_id(list, count, id, nullptr);
  if (!it || !class_ok(list, it)) return 2009;
  if (mn) *mn = it->xxx_min;
  if (mx) *mx = it->xxx_max;
  return 0;
}

int VQI_GetIntParRange(par_list_t *list, int count, int id, int *mn, int *mx) {
  if (!list) return 2010;
  par_list_t *it = gss_getitem_by_id(list, count, id, nullptr);
  if (!it || !class_ok(list, it)) return 2009;
  if (mn) *mn = to_int_clamped(it->xxx_min);
  if (mx) *mx = to_int_clamped(it->xxx_max);
  return 0;
}

namespace {
int set_item(par_list_t *list, int count, int id, double v, int type) {
  if (!list) return 2010;
  int err = 0;
  par_list_t *it = gss_getitem_by_id(list, count, id, &err);
  if (!it) return err;
  if (!class_ok(list, it) || it->xxx_type != type) return 2011;
  if (std::isnan(v)) return 2024;
  if ((v < it->xxx_min || v > it->xxx_max) && v != it->xxx_dfl) return 2024;
  write_item(it, v);
  return 0;
}
}  // namespace

int VQI_SetIntPar(par_list_t *list, int count, int id, int value) {
  return set_item(list, count, id, value, VQ_INT_PARAMETER_TYPE);
}

int VQI_SetDouPar(par_list_t *list, int count, int id, double value) {
  return set_item(list, count, id, value, VQ_DOUBLE_PARAMETER_TYPE);
}

int VQI_SetLocalPtr(par_list_t *list, int count, int id, void *field, int dblField) {
  if (!list || !field) return 2010;
  int err = 0;
  par_list_t *it = gss_getitem_by_id(list, count, id, &err);
  if (!it) return err;
  it->xxx_local = field;
  it->xxx_ldbl = (dblField && it->xxx_type == VQ_INT_PARAMETER_TYPE) ? 1 : 0;
  it->xxx_val = VQI_GetItemValue(it);
  return 0;
}

double VQI_GetItemValue(const par_list_t *it) {
  if (!it->xxx_local) return it->xxx_val;
  if (it->xxx_type == VQ_INT_PARAMETER_TYPE) {
    if (it->xxx_ldbl) return to_int_clamped(*static_cast<const double *>(it->xxx_local));
    return *static_cast<const int32_t *>(it->xxx_local);
  }
  return *static_cast<const double *>(it->xxx_local);
}

void VQI_PrintParSteps(par_list_t *list, int count) {
  std::printf("\nTunable parameter set\n");
  if (list) {
    for (int i = 0; i < count && list[i].xxx_szid; ++i) {
      const par_list_t &p = list[i];
      if (!(p.xxx_step >= 0)) continue;
      if (p.xxx_type == VQ_INT_PARAMETER_TYPE)
        std::printf("\n%32s %15d [%15d, %15d] %15d", p.xxx_szid, to_int_clamped(p.xxx_dfl),
                    to_int_clamped(p.xxx_min), to_int_clamped(p.xxx_max), to_int_clamped(p.xxx_step));
      else
        std::printf("\n%32s %15g [%15g, %15g] %15g", p.xxx_szid, p.xxx_dfl, p.xxx_min, p.xxx_max,
                    p.xxx_step);
      const int bits[6] = {1, 2, 4, 8192, 1024, 2048};
      for (int b : bits) std::printf(" %d", (p.xxx_class & b) ? 1 : 0);
      std::printf(" (%d)", p.xxx_class);
    }
  }
  std::fflush(stdout);
}
