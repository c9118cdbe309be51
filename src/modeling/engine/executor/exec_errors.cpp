#include "modeling/engine/executor/exec_errors.h"

#include <cstring>

#include "modeling/engine/engine.h"

namespace {

// Message number of each execution error, indexed by the error number.
// Errors 6 and 14 have no message of their own and share the internal-error
// message; so does every number outside the table.
constexpr int kMessageOfError[kExecErrorCount + 1] = {
    172,                                                  //   0: not an error
    65,  70,  269, 67,  69,  172, 353, 71,  279, 73,      //   1..10
    74,  75,  64,  172, 68,  87,  121, 225, 175, 140,     //  11..20
    221, 0,   217, 184, 222, 236, 216, 212, 257, 258,     //  21..30
    261, 90,  109, 262, 267, 268, 33,  143, 226, 149,     //  31..40
    30,  48,  53,  227, 54,  164, 34,  36,  27,  163,     //  41..50
    177, 154, 40,  159, 102, 133, 141, 142, 167, 162,     //  51..60
    166, 126, 38,  45,  124, 16,  55,  56,  57,  29,      //  61..70
    156, 59,  138, 139, 7,   144, 107, 283, 286, 287,     //  71..80
    288, 289, 290, 291, 292, 293, 294, 295, 296, 297,     //  81..90
    298, 299, 300, 301, 302, 312, 313, 314, 320, 85,      //  91..100
    255, 306, 183, 224, 105, 149, 47,  329, 330, 331,     // 101..110
    335, 338, 339, 100, 247, 315, 355, 356, 358, 361,     // 111..120
    191, 94,  365, 366, 238, 239, 240, 368, 369, 370,     // 121..130
    371, 186, 187, 188, 373, 360, 154, 375, 376, 377,     // 131..140
    379, 380, 381, 382, 384, 383, 386                     // 141..147
};

}  // namespace

void clear_exec_error(ExecErrorRecord &record) {
  std::memset(record.intArgs, 0, sizeof record.intArgs);
  for (double &r : record.realArgs) r = 0.0;
  std::memset(record.text1, ' ', sizeof record.text1);
  std::memset(record.text2, ' ', sizeof record.text2);
}

int exec_error_message(int code) {
  if (code < 1 || code > kExecErrorCount) return kExecInternalMessage;
  return kMessageOfError[code];
}

void symxec_emess_(int32_t *heap, EngineWorkArea *wa, int code) {
  // The flag goes back to 0 however the message routine returns.
  struct FlagReset {
    EngineWorkArea *wa;
    ~FlagReset() { wa->ExecMessageFlag = 0; }
  } reset{wa};
  wa->ExecMessageFlag = 1;
  errmsh_(heap, wa, exec_error_message(code));
}
