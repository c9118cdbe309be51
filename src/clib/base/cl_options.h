// Re-entrant string tokenizer used inside the library.
#pragma once

char *VQ_strtok_r(char *text, const char *delims, char **saved);
