// The script run driver: one run from the banner to the clean-up. It sizes
// and allocates the run's heap (MXMEMB megabytes, or the largest size found
// when memory is short), sets up the block manager, opens the automatic
// command file, runs the command interpreter, and afterwards closes every
// DIVERT and TAKE file, releases the model data and frees the heap.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "modeling/api/engine_env.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

constexpr int64_t kWordsPerMegabyte = 1048576 / 4;
constexpr int64_t kProbeWords = 64000;

// The build date in the "%d %b %Y" form.
void build_date(char *out, size_t room) {
  static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char *d = __DATE__;  // "Mmm dd yyyy"
  int month = 0;
  for (int i = 0; i < 12; ++i)
    if (std::strncmp(d, kMonths[i], 3) == 0) month = i;
  std::snprintf(out, room, "%d %s %s", std::atoi(d + 4), kMonths[month], d + 7);
}

void banner(EngineWorkArea *wa) {
  char line[kTvrMaxLine + 1] = "  TEVRO/LNX64";
  char date[32];
  build_date(date, sizeof date);
  _APPVERTOSTR(line, sizeof line, 1, 0, 0, 0, date);
  tvr_print(wa, wa->output_stream, line);
  blankl_(wa, wa->output_stream, 1);
  char version[256] = "", build[1024] = "";
  _FVQGETVERSIONINFO(version, build);
  build[800] = '\0';
  build[std::strcspn(build, "\r\n")] = '\0';
  char second[kTvrMaxLine + 1] = "  VARKO API ";
  strapp_(second, sizeof second, version);
  strapp_(second, sizeof second, " (");
  strapp_(second, sizeof second, build);
  strapp_(second, sizeof second, ")");
  tvr_print(wa, wa->output_stream, second);
  blankl_(wa, wa->output_stream, 1);
}

bool can_allocate(int64_t words) {
  if (words <= 0) return true;
  void *p = std::malloc(size_t(words) * 4);
  if (!p) return false;
  std::free(p);
  return true;
}

}  // namespace

int64_t tvr_choose_heap_words(int64_t mxmemb, int32_t **heapOut) {
  *heapOut = nullptr;
  if (!can_allocate(kProbeWords)) return 0;
  // 64-bit arithmetic: a large MXMEMB never wraps.
  int64_t target = std::max<int64_t>(mxmemb, 0) * kWordsPerMegabyte;
  int64_t final = target;
  if (!can_allocate(target)) {
    int64_t low = kProbeWords, high = target;
    while (high - low > 10000) {
      int64_t mid = (high + low) / 2;
      if (can_allocate(mid))
        low = mid;
      else
        high = mid;
    }
    final = static_cast<int64_t>(0.9f * static_cast<float>(low));
  }
  final = final / 8 * 8;
  if (final <= 0) return 0;
  auto *heap = static_cast<int32_t *>(std::malloc(size_t(final) * 4));
  if (!heap) return 0;
  *heapOut = heap;
  return final;
}

int tevro_(EngineWorkArea *wa, EngineEnv **envHolder) {
  wa->heap_address = nullptr;
  wa->solver_model = nullptr;
  wa->input_exhausted = 0;
  // Messages of the start (configuration errors) reach the host too.
  if (envHolder) wa->env = *envHolder;
  banner(wa);

  char dir1[kTvrMaxLine], dir2[kTvrMaxLine];
  std::memset(dir1, ' ', sizeof dir1);
  std::memset(dir2, ' ', sizeof dir2);
  dir1[0] = dir2[0] = '\0';
  int found = 0, errors = 0;
  getconfig_(wa, dir1, dir2, 260, found, errors);
  if (errors >= 1) errmsh_(nullptr, wa, 132);

  wa->current_input = nullptr;
  wa->take_level = 0;

  int32_t *heap = nullptr;
  int64_t words = tvr_choose_heap_words(wa->settings.MXMEMB, &heap);
  int result = 0;
  if (heap) {
    wa->heap_words = words;
    intmem_(heap, wa);
    wa->heap_address = heap;
    wa->blk_start[0] = reinterpret_cast<int64_t>(heap);
    autotv_(wa);
    try {
      commnd_(heap, wa, envHolder);
    } catch (const EngineStorageFault &fault) {
      // A storage fault ends this run only; the process and the environment go on.
      tvr_print(wa, wa->console_stream, fault.stop_text);
      errmsh_(heap, wa, 9999);
    }
    int n = wa->divert_level;
    for (int i = 0; i < n; ++i) dorvrt_(wa);
    closetakefiles_(wa);
    rlscompandgen_(heap, wa);
    freelibrary_(wa);
    result = kTvrTrue;
  }
  if (wa->solver_model) {
    _FVQDELETEMODEL(&wa->solver_model);
    wa->solver_model = nullptr;
  }
  wa->heap_address = nullptr;
  wa->blk_start[0] = 0;
  std::free(heap);
  wa->input_exhausted = 0;
  return result;
}

int stubs_(int32_t *heap, EngineWorkArea *wa, int k) {
  // The number of index positions of set k (at least 1), 0 out of range.
  int d = numberofdindices_(heap, wa, k);
  return d < 0 ? 0 : d;
}
