// The part of the engine's work area that the model compiler owns: the state
// of the compiled model (code and expression tables, title, saved text), the
// source reader's line buffer and character sources, the include-file slots
// of @FILE( and the index stack of open set loops. Plain data: the work area
// is value-initialised and never copied.
#pragma once

#include <cstdint>

constexpr int kCmpLineRoom = 3200;      // line buffer capacity
constexpr int kCmpFileLine = 800;       // longest include-file line read at once
constexpr int kCmpIncludeSlots = 32;    // include files open at once
constexpr int kCmpIncludeName = 512;    // room of an include file's name
constexpr int kCmpIndexLimit = 48;      // index variables of open loops

// A list of display objects (type, tree level, text) in heap blocks.
struct ObjectList {
  int count, capacity;
  int typeBlock, levelBlock, endBlock, thirdBlock;  // int tables; thirdBlock only for the outline
  int textBlock, textCapacity;
  int lastHeading;                                  // type of the last level-1 object, -1 none
};

struct CompileState {
  // ---- Compiled model -------------------------------------------------------
  int codeCapacity;                // words allocated in the code block
  int expressionTableCapacity;     // entries of the expression tables
  int compiling;                   // statements are being compiled
  int executing;                   // a CALC section runs during the compile
  int executionLine;               // source line of the statement being executed
  int volatileReferenceCount;      // @FILE( and links met by the last compile
  int titleBlock, titleLength;     // model title
  int savedTextBlock, savedTextLength;  // text of the last successful compile
  int truncatedCount;              // numbers cut to the large-number limit
  double truncatedValue;
  int errorColumn;                 // line-buffer column of the last token
  int rowInstances;                // running count handed to named rows
  int rowIndexBlock, rowIndexCount, rowIndexCapacity;  // named-row index sets
  int rowFirstBlock, rowDimBlock, rowTableCapacity;     // per named row
  int condCapacity;                // words of the set-condition block
  int attrCapacity;                // attribute owner table entries
  int splitLoops;                  // loops split because of repeated indices
  int userCount;                   // @USER( uses

  // ---- Procedures and submodels ---------------------------------------------
  // The procedure bodies live in a code block of their own; entry p of the
  // entry table is the first word of procedure p there and entry p + 1 one
  // past its last. Argument counts per procedure; the submodel range table
  // holds two words per submodel: its first and its last expression.
  int procedureCapacity;           // entries of the per-procedure tables
  int procedureArgBlock;           // ints: argument count of each procedure
  int procedureEntryBlock;         // ints: procedure count + 1 entries
  int procedureCodeBlock, procedureCodeLength, procedureCodeCapacity;
  int submodelRangeBlock, submodelCapacity;
  // The argument names of every procedure, kept for the procedure display
  // (the name table of the arguments lives only while a procedure
  // compiles): 64 blank-padded characters a name, in order of declaration,
  // and per procedure the number of its first argument.
  int procedureArgNameBlock, procedureArgNameCount, procedureFirstArgBlock;
  int statementRun;                // 1 while a CALC section or procedure body runs
  int lastExecutedLine;            // source line of the last LINEMARK a run passed

  ObjectList objectView;           // the model as a tree for hosts
  ObjectList outline;              // objects recorded while compiling

  // ---- Source reader --------------------------------------------------------
  char buffer[kCmpLineRoom + 8];   // 1-based characters
  int bufferLength;
  int BUFFPTR;                     // last character consumed
  int currentLine;
  int lastMarkedLine;
  int MODPTR;                      // last model-text position read
  int textEnd;                     // last model-text position
  int readerLine;                  // model-text line that holds the cursor
  char quoteState;                 // open quote character, or 0
  int includeSwitch;               // @FILE( is recognised while not negative
  int includeSlot;                 // current include slot, 0: model text
  int memberNameMode;              // 1: names may begin with a digit; 11 otherwise
  char errorFileName[kCmpIncludeName + 1];

  // ---- Include slots --------------------------------------------------------
  void *includeFile[kCmpIncludeSlots + 1];        // open stream (std::FILE*)
  char includeName[kCmpIncludeSlots + 1][kCmpIncludeName + 1];
  int includeLineBlock[kCmpIncludeSlots + 1];     // current line (characters)
  int includeLineLength[kCmpIncludeSlots + 1];
  int includeLinePos[kCmpIncludeSlots + 1];       // last character read
  int includeInComment[kCmpIncludeSlots + 1];

  // ---- Index stack of open set loops ----------------------------------------
  int indexSlot[kCmpIndexLimit + 1];
  int indexRepeat[kCmpIndexLimit + 1];
};
