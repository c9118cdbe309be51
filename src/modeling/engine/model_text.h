// The model text store and the hidden models: reading, installing, listing
// and editing the model lines kept in the run's heap, and the enciphered
// records through which a hidden model is saved and read back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "modeling/engine/work_area.h"

constexpr int kTvrPasswordRoom = 56;   // hidden-model password
constexpr int kTvrMessageNoEnd = 387;  // the script ended inside a model

// ---- Model text --------------------------------------------------------------
// Reads model lines until END. mode 0 starts a new model, 1 appends; kind 0
// plain text, 1 an older hidden record, 2 a hidden record; flags bit 0 takes
// only the command line. The password (56 characters) and its length are the
// interpreter's hidden-model password, filled when a record is read.
void getmod_(int32_t *heap, EngineWorkArea *wa, int mode, int syntax, int kind, int flags, char *password,
             int &passwordLength);
// Replaces the store by a NUL-terminated text unless it equals the stored one.
void loadmodel_(int32_t *heap, EngineWorkArea *wa, const char *text, int length);
// Compares the stored text with a buffer: equal is -1 when they agree.
void mcomp_(int32_t *heap, EngineWorkArea *wa, const char *text, int length, int &equal);
void deline_(int32_t *heap, EngineWorkArea *wa, int first, int last);
void insrtl_(int32_t *heap, EngineWorkArea *wa, const char *text, int len, int line, int &status);
// Lists lines first..last to a unit. frame adds " MODEL:" and " END", cut
// cuts a line at the width instead of stopping with message 113, numbers
// adds "n]" prefixes after indent blanks. A width of 0 or less lists every
// line whole.
void look2_(int32_t *heap, EngineWorkArea *wa, int first, int last, int frame, int cut, int numbers, int indent,
            int width, std::FILE *unit);
void prtlnm_(EngineWorkArea *wa, int number, int width, char *text);
void altbos_(int32_t *heap, EngineWorkArea *wa);
void alter_(int32_t *heap, EngineWorkArea *wa, int line, const char *oldText, int oldLength, const char *newText,
            int newLength, int &count, int &error);
void txtswp_(const char *oldText, int oldLength, const char *newText, int newLength, const char *line, int lineLength,
             char *out, int maxLength, int &outLength, int &count, int &error);
void getstr_(EngineWorkArea *wa, char *out, char delimiter, int &length);
char shiftk_(char c);
void clntxt_(char *text, int length);
int getmodel_(int32_t *heap, EngineWorkArea *wa, char *buffer);
int getmodelsize_(int32_t *heap, EngineWorkArea *wa);
// Copies the stored text into a block (in/out handle); its length, 0 when
// there is no text.
void savmod_(int32_t *heap, EngineWorkArea *wa, int &handle, int &length);
// Line k of the store; its length.
int tvr_model_line(int32_t *heap, const EngineWorkArea *wa, int k, std::string &out);

// ---- Hidden models ---------------------------------------------------------------
// Writes the whole model as an enciphered record to the current output unit.
// status 0 written, 1 no memory or cipher failure, 2 text under 64 characters.
void blwfshsave_(int32_t *heap, EngineWorkArea *wa, const char *password, int passwordLength, int &status);
// Deciphers the record that starts at line firstLine and replaces its lines by
// the text. The password is compared with the one held (when its length is
// above 0) or taken from the record. status 0, 1 no memory, 3 malformed,
// 4 the record's password differs from the one held.
void blwfshdecrypt_(int32_t *heap, EngineWorkArea *wa, int firstLine, char *password, int &passwordLength,
                    int &status);
// Enciphers plain bytes into hexadecimal digits (outCount: in the room, out
// the digits). status 0, 1 no memory, 2 room too small.
int _BFENCHEX(const unsigned char *plain, char *out, const char *password, int plainLength, int &outCount,
              int passwordLength);
// Deciphers hexadecimal digits. plain receives at most digits/2 bytes.
// status 0, 1 no memory, 3 malformed.
int _BFDECHEX(const char *digits, unsigned char *plain, char *password, int digitCount, int &plainLength,
              int &passwordLength);
// Deciphers one line of an older record in place.
void ldkryp_(char *line, int &length, int &running, char &passwordChar, int lineNumber);
// One block of the cipher under a key, for checks against published vectors.
void tvr_blowfish_encipher(const unsigned char *key, int keyLength, uint32_t &left, uint32_t &right);
