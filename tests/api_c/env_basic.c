/* Creates and deletes environments through the public header alone, reads
 * the text of every error code and checks a few of them. Returns non-zero on
 * the first failure. */
#include <stdio.h>
#include <string.h>

#include "check.h"
#include "varko.h"

int main(void) {
  char buf[4096];
  int err = -1, code, i, withText = 0;
  pVQenv env = VQcreateEnv(&err, NULL);
  CHECK(env != NULL);
  CHECK(err == VQERR_NO_ERROR);
  if (!env) return 1;

  for (code = -2; code <= 2752; ++code) {
    int rc = VQgetErrorMessage(env, code, buf);
    if (code >= 1 && code <= 2750) {
      CHECK(rc == 0);
      if (buf[0]) ++withText;
    } else {
      CHECK(rc == VQERR_BAD_ERROR_CODE);
    }
  }
  /* 203 codes from 1 to 2750 have a built-in text (code 0 is the 204th). */
  CHECK(withText == 203);

  VQgetErrorMessage(env, VQERR_OUT_OF_MEMORY, buf);
  CHECK(strcmp(buf, "Could not allocate enough memory.") == 0);
  VQgetErrorMessage(env, VQERR_ILLEGAL_NULL_POINTER, buf);
  CHECK(strcmp(buf, "Illegal NULL pointer as argument.") == 0);
  VQgetErrorMessage(env, VQERR_SCRIPT, buf);
  CHECK(strcmp(buf, "Scripting engine error.") == 0);
  CHECK(VQgetErrorMessage(env, 0, buf) == VQERR_BAD_ERROR_CODE);
  CHECK(strcmp(buf, "No errors.") == 0);
  CHECK(VQgetErrorMessage(NULL, 2751, buf) == VQERR_BAD_ERROR_CODE);
  CHECK(strcmp(buf, "Unknown error.") == 0);
  CHECK(VQgetErrorMessage(NULL, VQERR_ERROR_IN_INPUT, buf) == 0);
  CHECK(strcmp(buf, "Error in input.") == 0);

  CHECK(VQsetXSolverLibrary(env, 3, "none") == VQERR_XSOLVER_NOT_SUPPORTED);
  CHECK(VQdeleteEnv(&env) == 0);
  CHECK(env == NULL);
  CHECK(VQdeleteEnv(&env) == VQERR_ILLEGAL_NULL_POINTER);

  /* Several environments live side by side. */
  {
    pVQenv envs[4];
    for (i = 0; i < 4; ++i) {
      envs[i] = VQcreateEnv(&err, NULL);
      CHECK(envs[i] != NULL && err == 0);
    }
    for (i = 3; i >= 0; --i) CHECK(VQdeleteEnv(&envs[i]) == 0);
  }

  if (fails) fprintf(stderr, "%d checks failed\n", fails);
  return fails ? 1 : 0;
}
