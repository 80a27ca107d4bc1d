/*
 * Runs the take-over in a fixed order: map the block, read it into the section, report what was
 * left out, then switch the session to the new section. Only a failed mapping ends it early.
 */
#include "io/exchange_block_command.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "io/exchange_block.h"
#include "io/io_texts.h"
#include "io/read_notes_command.h"
#include "io/section_file_command.h"
#include "io/valid_values.h"
#include "platform/shared_memory.h"
#include "platform/text_output.h"

namespace tavrin {

int TakeExchangeSection(Session& s, Host& host, ExchangeHandOver* out, const CompareStep& compare,
                        const std::string& name) {
  ExchangeHandOver local;
  ExchangeHandOver& h = out ? *out : local;
  std::string error;
  if (MapExchangeBlock(s.section, &error, name) < 0) {
    host.Message(Printf(Pick(io_texts::kCannotMapBlock, s.japaneseMessages).data(), name.c_str(), error.c_str()));
    // The other fields of the caller's structure keep their old values.
    h.status = -1;
    return -1;
  }
  ReadNotes notes;
  h.status = ReadExchangeBlock(s.section, &h.nameText, &notes);
  h.sectionLength = ExchangeSectionLength(s.section);
  // Built after the read so that it counts the curves kept, not those declared.
  h.message = Printf(Pick(io_texts::kCurveCount, s.japaneseMessages).data(), s.section.curveCount);
  TellReadNotes(host, notes, name, s.japaneseMessages);
  TakeOverSection(s, host, compare);
  return h.status;
}

}  // namespace tavrin
