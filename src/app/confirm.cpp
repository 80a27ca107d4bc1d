#include "app/confirm.h"

#include "app/app_texts.h"
#include "platform/text_output.h"

namespace tavrin {

int ConfirmClose(CommandContext& c) {
  if (!c.host.AskOkCancel(Pick(app_texts::kConfirmClose, c.s.japaneseMessages))) return 0;
  c.shell.Exit();
  return 1;
}

int ConfirmShutdown(CommandContext& c, SystemShutdown& shutdown) {
  if (!c.host.AskOkCancel(Pick(app_texts::kConfirmShutdown, c.s.japaneseMessages))) return 0;
  // The session's end may stop the program without closing its window: keep the settings first.
  c.shell.SaveSettings();
  const ShutdownResult r = shutdown.RequestPowerOff();
  if (r.accepted) return 1;
  c.host.Message(Printf(Pick(app_texts::kShutdownRefused, c.s.japaneseMessages).data(), r.reason.c_str()));
  return 0;
}

}  // namespace tavrin
