#pragma once

// What a reader left out, told to the user.
#include "core/session.h"
#include "io/read_notes.h"
#include "platform/host.h"

namespace tavrin {

// Shows the notes as one message when there is something to say.
void TellReadNotes(Host& host, const ReadNotes& notes, const std::filesystem::path& file,
                   int japaneseMessages);

}  // namespace tavrin
