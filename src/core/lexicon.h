#pragma once
// Each skill's phrases as data: the files of src/core/lexicon/ (syntax in lexicon_syntax.h),
// compiled into the binary and checked at build time, expanded and normalised on first use.
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "core/phrase_match.h"

namespace yaro::lexicon {

struct List {
  std::string name;
  PhraseList phrases;  // in the file's order, alternatives expanded left to right
};

// Every phrase one pattern line stands for, as written (not yet normalised); the line must be
// well formed (checkPattern).
std::vector<std::string> expandPattern(std::string_view line);

// Reads a whole lexicon text: its lists in order, each phrase normalised, duplicates within a
// list dropped. A malformed text is an error naming its line.
Result<std::vector<List>> readLexicon(std::string_view text);

// The list `name` of the embedded files; a name no file holds is a programming error
// (std::logic_error at first use, so at start-up).
const PhraseList& list(std::string_view name);

// The names of every embedded list with the file that holds it, for the tests.
std::vector<std::pair<std::string, std::string>> embeddedLists();

}  // namespace yaro::lexicon
