/*
 * Leads the user through the 1D and 2D analyses as a row of numbered steps. StartProcedure picks
 * the step object; on Return, ProcedureKey calls AdvanceProcedure, which runs the step that
 * stepIndex names, and the step moves the index on when its outcome allows. The steps reach the
 * rest of the program through ProcedureCommands, whose methods turn differing return codes into
 * done, cancelled or failed. The controller in the session holds the shared state: the line status
 * and working folder, which a section hand-over can replace, decide the name and place of the
 * saved results.
 */
#include "procedure/procedure_command.h"

#include "display/section_output.h"
#include "display/section_output_command.h"
#include "editing/curve_smoothing.h"
#include "editing/curve_smoothing_command.h"
#include "editing/frequency_band.h"
#include "editing/frequency_band_command.h"
#include "inversion/initial_model.h"
#include "inversion/initial_model_2d.h"
#include "inversion/initial_model_2d_command.h"
#include "inversion/initial_model_command.h"
#include "inversion/inversion1d.h"
#include "inversion/inversion1d_command.h"
#include "inversion/inversion_2d.h"
#include "inversion/inversion_2d_command.h"
#include "inversion/inversion_texts.h"
#include "inversion/nvalue_inversion.h"
#include "inversion/nvalue_inversion_command.h"
#include "io/borehole_files.h"
#include "io/borehole_files_command.h"
#include "io/section_file.h"
#include "io/xml_result_file.h"
#include "io/xml_result_file_command.h"
#include "platform/text_output.h"
#include "procedure/procedure_texts.h"

namespace tavrin {

namespace t = procedure_texts;

// ---- The program's commands -------------------------------------------------------------

CommandResult ProcedureCommands::InitialModel1D(Session& s, Host& host) { return InitialModelCommand(s, host); }
CommandResult ProcedureCommands::Inversion1D(Session& s, Host& host) {
  // The inversion returns its iteration count, or a value below 0 when cancelled or failed.
  return InversionCommand(s, host) >= 0 ? CommandResult::kDone : CommandResult::kFailed;
}
// Reports done as soon as the command returns, whatever the user does in the editor; the steps do
// not look at this result.
CommandResult ProcedureCommands::StartBandEditor(Session& s, Host& host) {
  StartBandEditorCommand(s, host);
  return CommandResult::kDone;
}
// Both smoothings run in turn on the same session, and done is reported whatever came of them.
CommandResult ProcedureCommands::SmoothCurves(Session& s, Host& host) {
  SmoothMultipleCurvesCommand(s, host);
  SmoothIndividualCurvesCommand(s, host);
  return CommandResult::kDone;
}
CommandResult ProcedureCommands::InitialModel2D(Session& s, Host& host) { return InitialModel2DCommand(s, host); }
CommandResult ProcedureCommands::Inversion2D(Session& s, Host& host) {
  // The joint inversion ends normally with 0; -1 is a dialog's Cancel.
  const int status = JointInversionCommand(s, host);
  if (status == 0) return CommandResult::kDone;
  // Both forms of cancelling are told apart from failure here; any other nonzero status, positive
  // ones included, is a failure.
  return status == -1 || status == kJointCancelled ? CommandResult::kCancelled : CommandResult::kFailed;
}
CommandResult ProcedureCommands::OpenNValueFile(Session& s, Host& host) {
  return OpenNValueFileCommand(s, host) > 0 ? CommandResult::kDone : CommandResult::kFailed;
}
CommandResult ProcedureCommands::NValueInversion2D(Session& s, Host& host) {
  // The menu command's run without its interpolation question: the procedure interpolates next.
  ConstraintRangeFromSection(s.section, s.data, s.inversion.options);
  // Cancel leaves before the inversion runs, so theoryValid and the display mode stay as they
  // were.
  if (!EditInversionOptions(s.inversion.options, host)) return CommandResult::kCancelled;
  const int result = InvertNValueRelation2D(host, s.section, s.data, s.inversion.options, s.japaneseMessages);
  // The negative result itself is put into the message as the error code.
  if (result < 0) {
    host.Message(Printf(Pick(inversion_texts::kInversionError, s.japaneseMessages).data(), result));
    return CommandResult::kFailed;
  }
  // Set before the redraw, so that the repaint already shows the new model.
  s.data.theoryValid = 1;
  s.view.displayMode = DisplayMode::kModel;
  host.Redraw();
  return CommandResult::kDone;
}
CommandResult ProcedureCommands::InterpolateColumns(Session& s, Host& host) {
  // The interpolation returns the number of columns it started from, -1 when there were none.
  return InterpolationCommand(s, host) > 0 ? CommandResult::kDone : CommandResult::kFailed;
}
CommandResult ProcedureCommands::ShowSection(Session& s, Host& host) {
  // Here 0 counts as success, unlike in InterpolateColumns, where 0 is a failure.
  return LaunchSectionPlotter(s, host) >= 0 ? CommandResult::kDone : CommandResult::kFailed;
}

// ---- The steps ----------------------------------------------------------------------------

namespace {

// A yes/no question of the procedures; the second answer is preselected. Returns 1 or 2.
int Ask(Session& s, Host& host, const Text& question, const Text& first, const Text& second) {
  const int jp = s.japaneseMessages;
  TwoWayQuestion q;
  q.title = t::kQuestionCaption;
  q.text = std::string(Pick(question, jp));
  q.first = std::string(Pick(first, jp));
  q.second = std::string(Pick(second, jp));
  q.selected = 2;
  return host.AskTwoWay(q);
}

void SmoothingQuestion(Session& s, Host& host, ProcedureCommands& commands) {
  // An answer other than 1 leaves the curves alone. The callers move to their next step either
  // way.
  if (Ask(s, host, t::kSmoothCurves, t::kSmooth, t::kDoNotSmooth) == 1) {
    commands.SmoothCurves(s, host);
    host.Redraw();
  }
}

// The inversion question of the 2D procedures. "No" shows the section as it is; "Yes" inverts
// and saves. Returns true when the inversion ran and succeeded (or, with `ignoreResult`, ran).
bool InversionQuestion(Session& s, Host& host, ProcedureCommands& commands, bool ignoreResult) {
  if (Ask(s, host, t::kDoInversion, t::kInvert, t::kShowSimpleResult) == 2) {
    commands.ShowSection(s, host);
    return false;
  }
  const bool inverted = commands.Inversion2D(s, host) == CommandResult::kDone;
  // Procedure2D passes false, so a cancelled or failed inversion saves nothing and its step is
  // kept. Procedure2DN passes true: the section is saved and the step moves on whatever the
  // inversion returned.
  if (!inverted && !ignoreResult) return false;
  const std::filesystem::path saved = SaveProcedureResults(s, host);
  // An empty path means that the save failed and the user has already been told. The function
  // still returns true, so a failed save does not hold the step back.
  if (!saved.empty())
    host.Message(Printf(Pick(t::kResultSaved, s.japaneseMessages).data(), saved.string().c_str()));
  return true;
}

}  // namespace

void ProcedureStep::Welcome(Host& host) const { host.Message(t::kWelcome); }
void ProcedureStep::RunStep(Session&, Host&, ProcedureCommands&) {}

void Procedure1D::Welcome(Host& host) const { host.Message(t::kWelcome1D); }
Text Procedure1D::Title() const { return t::kTitle1D; }

void Procedure1D::RunStep(Session& s, Host& host, ProcedureCommands& commands) {
  switch (stepIndex) {
    case 0:
      // Without a model the inversion has nothing to start from: the step is kept.
      if (commands.InitialModel1D(s, host) == CommandResult::kDone) stepIndex = 1;
      break;
    case 1:
      commands.Inversion1D(s, host);
      // The step moves on even when the inversion failed or was cancelled. To repeat it, the user
      // answers Back at the next Return: the index goes from 2 to 1, the inversion runs and the
      // index is 2 again. Next at index 2 does nothing.
      stepIndex = 2;
      break;
    default:
      break;
  }
}

void Procedure2D::Welcome(Host& host) const { host.Message(t::kWelcome2D); }
Text Procedure2D::Title() const { return t::kTitle2D; }

void Procedure2D::RunStep(Session& s, Host& host, ProcedureCommands& commands) {
  switch (stepIndex) {
    case 0:
      commands.StartBandEditor(s, host);
      stepIndex = 1;
      break;
    case 1:
      SmoothingQuestion(s, host, commands);
      stepIndex = 2;
      break;
    case 2:
      // Cancelled or failed, the index stays 2, and the next Return can try the initial model
      // again.
      if (commands.InitialModel2D(s, host) == CommandResult::kDone) stepIndex = 3;
      break;
    case 3:
      // Choosing the simple result also returns false, so the index stays 3 and the question comes
      // again at the next Return.
      if (InversionQuestion(s, host, commands, false)) stepIndex = 4;
      break;
    default:
      // The last step does not change the index, so each further Return answered with Next shows
      // the section again.
      commands.ShowSection(s, host);
      break;
  }
}

void Procedure2DN::Welcome(Host& host) const { host.Message(t::kWelcome2DN); }
Text Procedure2DN::Title() const { return t::kTitle2DN; }

void Procedure2DN::RunStep(Session& s, Host& host, ProcedureCommands& commands) {
  switch (stepIndex) {
    case 0:
      // The file command runs at least once, and OK runs it for another file. Its result is not
      // checked, so the question also follows a file that could not be opened, and the user can
      // try again.
      do {
        commands.OpenNValueFile(s, host);
      } while (host.AskOkCancel(Pick(t::kOpenOtherNValueFiles, s.japaneseMessages)));
      stepIndex = 1;
      break;
    case 1:
      commands.StartBandEditor(s, host);
      stepIndex = 2;
      s.view.showTheory = 0;
      s.view.displayMode = DisplayMode::kCurves;
      host.Redraw();
      break;
    case 2:
      SmoothingQuestion(s, host, commands);
      stepIndex = 3;
      break;
    case 3:
      // The three commands run in this order, and the first that does not report done stops the
      // rest. The index then stays 3, so the next try starts over from the initial model, even if
      // only the interpolation had failed.
      if (commands.InitialModel2D(s, host) == CommandResult::kDone &&
          commands.NValueInversion2D(s, host) == CommandResult::kDone &&
          commands.InterpolateColumns(s, host) == CommandResult::kDone)
        stepIndex = 4;
      break;
    case 4:
      if (InversionQuestion(s, host, commands, true)) stepIndex = 5;
      break;
    default:
      commands.ShowSection(s, host);
      break;
  }
}

// ---- The controller -----------------------------------------------------------------------

void StartProcedure(Session& s, Host& host, int kind, std::shared_ptr<ProcedureCommands> commands) {
  ProcedureController& c = s.procedure;
  c.active = 1;
  c.kind = kind;
  c.status = 0;
  // The results go to the program's working folder until a section hand-over names another.
  // Everything is set before the first question: its dialog lets the first paint run, whose
  // hand-over must not be overwritten afterwards.
  c.workingFolder = s.workingFolder.string();
  c.commands = commands ? std::move(commands) : std::make_shared<ProcedureCommands>();
  // Any kind other than kProcedure1D is treated as 2D, and the question then decides between the
  // two 2D procedures.
  if (kind == kProcedure1D) {
    c.current = std::make_shared<Procedure1D>();
  } else if (Ask(s, host, t::kAnalyzeWithN, t::kUseN, t::kDoNotUseN) == 1) {
    c.current = std::make_shared<Procedure2DN>();
  } else {
    c.current = std::make_shared<Procedure2D>();
  }
  // The page painted behind the question has no title line yet.
  host.Redraw();
  c.current->Welcome(host);
}

void AcceptSectionHandOver(Session& s, const ExchangeHandOver& handOver) {
  ProcedureController& c = s.procedure;
  // A hand-over counts only while a procedure is active and the section's exchange is mapped;
  // otherwise the controller keeps its status, folder and length.
  if (c.active != 1 || s.section.exchangeMapped != 1) return;
  c.status = handOver.status;
  c.workingFolder = handOver.nameText;
  c.sectionLength = handOver.sectionLength;
}

void AdvanceProcedure(Session& s, Host& host) {
  ProcedureController& c = s.procedure;
  if (c.active != 1 || !c.current) return;
  // StartProcedure sets the commands itself; this covers a controller that was made active without
  // them.
  if (!c.commands) c.commands = std::make_shared<ProcedureCommands>();
  ProcedureStep& step = *c.current;
  // Step 0 runs unasked, as there is nothing to go back to. This also keeps Back from taking the
  // index below 0.
  if (step.stepIndex > 0) {
    const StepQuestion q{t::kConfirmTitle, t::kConfirmText, t::kNext, t::kBack, t::kCancel, s.japaneseMessages};
    const int answer = host.ConfirmStep(q);
    // 0 is Cancel: nothing runs and the index stays.
    if (answer == 0) return;
    // Back runs the previous step at once instead of only selecting it. At index 3 it becomes 2
    // and step 2 runs; if that step succeeds, the index is 3 again. Any answer but 0 and -1 runs
    // the current step.
    if (answer == -1) --step.stepIndex;
  }
  step.RunStep(s, host, *c.commands);
}

// Returns true when the procedure used the key, false when the caller may treat it as usual.
bool ProcedureKey(Session& s, Host& host, ProcedureKeyCode key, ProcedureWindow& window) {
  ProcedureController& c = s.procedure;
  if (c.active != 1) return false;
  switch (key) {
    case ProcedureKeyCode::Return:
      // While the band editor is the input mode, Return is left to it and the procedure cannot
      // advance.
      if (s.view.inputMode == InputMode::kBandEditor) return false;
      AdvanceProcedure(s, host);
      break;
    case ProcedureKeyCode::ShiftDown:
      // The flag selects the prompt text, which changes on screen with the redraw below.
      c.shiftHeld = 1;
      break;
    case ProcedureKeyCode::ShiftUp:
      c.shiftHeld = 0;
      break;
    case ProcedureKeyCode::ShiftF4:
      window.ConfirmClose();
      break;
    case ProcedureKeyCode::ShiftF5:
      window.ConfirmShutdown();
      break;
  }
  host.Redraw();
  return true;
}

std::filesystem::path SaveProcedureResults(Session& s, Host& host) {
  ProcedureController& c = s.procedure;
  // The line identifier comes from the status of the last accepted hand-over, or from 0 if there
  // was none. It goes into the file name and the XML result, so both name the same line.
  const std::string lineId = LineId(c.status);
  const std::string name = Printf(t::kResultFileName, lineId.c_str());
  const std::filesystem::path path = std::filesystem::path(c.workingFolder) / name;
  std::string why;
  // On failure the message is shown here and an empty path is returned, so callers need not report
  // it again. The XML result, which is given the section file's name, is written only after that
  // file exists.
  if (WriteSection(s.section, path, 20, &why) < 0) {
    host.Message(Printf(Pick(t::kResultNotSaved, s.japaneseMessages).data(), path.string().c_str(), why.c_str()));
    return {};
  }
  WriteXmlResult(host, s.japaneseMessages, c.workingFolder, lineId, name);
  return path;
}

void DrawProcedurePrompt(const Session& s, Canvas& canvas) {
  const ProcedureController& c = s.procedure;
  if (c.active != 1) return;
  const int jp = s.japaneseMessages;
  Font font;
  font.face = std::string(Pick(t::kFontFace, jp));
  font.height = 35;
  // The strip is cleared first because the normal and the Shift prompt are drawn at the same place
  // and differ in text.
  canvas.FillRect({10, -18}, {1400, -60}, Colour{255, 255, 255});
  canvas.SetFont(font);
  canvas.SetTextColour(Colour{0, 0, 0});
  canvas.SetTextAlign(TextAlign::LeftTop);
  canvas.TextOut({10, -18}, Pick(c.shiftHeld ? t::kShiftPrompt : t::kPrompt, jp));
  font.height = 40;
  canvas.SetFont(font);
  canvas.TextOut({1350, -18}, Printf(Pick(t::kLineId, jp).data(), LineId(c.status).c_str()));
  if (c.current) {
    const std::string_view title = Pick(c.current->Title(), jp);
    // A step without a title of its own leaves this place blank.
    if (!title.empty()) canvas.TextOut({1600, -18}, title);
  }
}

}  // namespace tavrin
