// The table of numbered message texts (see message_texts.cpp for the insert
// notation).
#pragma once

enum MessagePosition { kPosNone = 0, kPosMarker = 1, kPosLine = 2, kPosLineOrMarker = 3, kPosMarkerOrLine = 4 };

struct MessageRow {
  int number;
  int position;  // MessagePosition
  int coded;     // 1: the body is built in code
  const char *text;
};

extern const MessageRow kMessageRows[];
extern const int kMessageRowCount;
