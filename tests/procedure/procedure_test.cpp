/*
 * Drives the guided analysis procedure key by key. Starting it stores the kind, a step index and
 * the commands in the session; each Return then asks for confirmation, except at the first step,
 * runs the command of the current step and moves the index on if the result allows. Here the
 * commands are replaced by a recorder with preset results and the dialogs by a host with queued
 * answers, so a test queues its answers, presses Return, and then checks what ran, what was asked
 * and which step is next. The remaining tests cover line names, keys and the prompt drawn on the
 * page.
 */
#include "procedure/procedure_command.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "display/recording_canvas.h"
#include "io/exchange_block.h"
#include "io/section_file.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

// The scripted host finds a form by its title, so this must match the English text exactly.
constexpr const char* kConfirm = "Procedure step confirmation";

// Stands in for the analysis commands: records which ran and answers with preset results.
class RecordingCommands : public ProcedureCommands {
 public:
  std::vector<std::string> ran;
  // The presets can be changed between two Returns, so a test can let a step fail first and
  // succeed on the retry. Commands without a preset report kDone.
  CommandResult initialModel = CommandResult::kDone;
  CommandResult inversion2D = CommandResult::kDone;
  CommandResult nValueInversion = CommandResult::kDone;
  CommandResult interpolation = CommandResult::kDone;

  CommandResult InitialModel1D(Session&, Host&) override { return Log("initial model", initialModel); }
  CommandResult Inversion1D(Session&, Host&) override { return Log("inversion", CommandResult::kDone); }
  CommandResult StartBandEditor(Session& s, Host&) override {
    // Leaves the view as an editor might. The procedure has to set it back to the curves without
    // theory, which the N-value test checks.
    s.view.displayMode = DisplayMode::kInitialModel;
    s.view.showTheory = 1;
    return Log("band editor", CommandResult::kDone);
  }
  CommandResult SmoothCurves(Session&, Host&) override { return Log("smoothing", CommandResult::kDone); }
  CommandResult InitialModel2D(Session&, Host&) override { return Log("initial model 2D", initialModel); }
  CommandResult Inversion2D(Session&, Host&) override { return Log("inversion 2D", inversion2D); }
  CommandResult OpenNValueFile(Session&, Host&) override { return Log("N-value file", CommandResult::kDone); }
  CommandResult NValueInversion2D(Session&, Host&) override { return Log("N-value inversion", nValueInversion); }
  CommandResult InterpolateColumns(Session&, Host&) override { return Log("interpolation", interpolation); }
  CommandResult ShowSection(Session&, Host&) override { return Log("show section", CommandResult::kDone); }

 private:
  // The name is recorded whatever the result, so a failed or cancelled command counts as run too.
  CommandResult Log(const char* what, CommandResult result) {
    ran.emplace_back(what);
    return result;
  }
};

// Keeps the two-way questions whole, to check their buttons.
class Host2 : public test::ScriptedHost {
 public:
  std::vector<TwoWayQuestion> questions;
  // The question is kept before the base class takes the queued answer for it.
  int AskTwoWay(const TwoWayQuestion& q) override {
    questions.push_back(q);
    return ScriptedHost::AskTwoWay(q);
  }
};

struct ProcedureFixture : testing::Test {
  std::unique_ptr<Session> s = MakeSession();
  Host2 host;
  // Shared with the procedure, so a preset changed here takes effect in a procedure that is
  // already running.
  std::shared_ptr<RecordingCommands> commands = std::make_shared<RecordingCommands>();

  // The expected texts are English unless a test switches the language.
  ProcedureFixture() { s->japaneseMessages = 0; }
  // Starts a procedure and forgets what the start said.
  void Start(int kind) {
    // A 2D start asks about N-values, so its answer has to be queued before this call.
    StartProcedure(*s, host, kind, commands);
    host.messages.clear();
    host.questions.clear();
  }
  int Step() const { return s->procedure.current->stepIndex; }
  void Return() { AdvanceProcedure(*s, host); }
  // Confirms the next step, then answers its yes/no question when `answer` is given.
  void Next(int answer = 0) {
    // Answers are queued before the Return, because the dialogs open and close within that one
    // call. An answer of 0 queues nothing and suits steps that ask no question of their own.
    host.Form(kConfirm);
    if (answer) host.Choose(answer);
    Return();
  }
  void Back(int answer = 0) {
    // The same form as for going on, with its Back field set.
    host.Form(kConfirm, {{"Back", 1}});
    if (answer) host.Choose(answer);
    Return();
  }
};

// The status is read as a number in base 26, with a for 0. The last letter is the remainder and
// the first is the quotient, held at z when it exceeds 25: 27 gives bb, 675 gives zz, and 100000
// with remainder 4 gives ze. Negative values count as 0, and the two extreme integers must not
// overflow on the way.
TEST(LineId, TwoLettersFromTheStatus) {
  const std::pair<int, const char*> cases[] = {
      {0, "aa"}, {1, "ab"}, {25, "az"}, {26, "ba"}, {27, "bb"}, {675, "zz"}, {700, "zy"},
      {100000, "ze"}, {-5, "aa"}, {-27, "aa"}, {INT_MIN, "aa"}, {INT_MAX, "zx"}};
  for (const auto& [status, id] : cases) EXPECT_EQ(LineId(status), id) << status;
}

TEST_F(ProcedureFixture, OneCurveStartsTheOneDimensionalProcedureWithItsWelcome) {
  StartProcedure(*s, host, kProcedure1D, commands);
  EXPECT_EQ(host.messages, std::vector<std::string>{"Welcome to 1D surface wave analysis by Tavrin!"});
  EXPECT_EQ(s->procedure.active, 1);
  EXPECT_EQ(s->procedure.kind, 2);
  EXPECT_EQ(s->procedure.status, 0);
  // Until a hand-over names another folder, the procedure works in the session's own.
  EXPECT_EQ(s->procedure.workingFolder, s->workingFolder.string());
  EXPECT_EQ(Step(), 0);
}

// The desktop paints while a question is open: the first paint's section hand-over may run
// inside the start's dialogs, and what it set must stand afterwards.
class PaintingHost : public Host2 {
 public:
  std::function<void()> paint;
  std::vector<std::string> titlesAtRedraw;  // the title line each redraw would show
  const Session* session = nullptr;
  int AskTwoWay(const TwoWayQuestion& q) override {
    // The paint runs before the answer is given, as it would with the dialog still open.
    if (paint) paint();
    return Host2::AskTwoWay(q);
  }
  void Message(std::string_view text) override {
    if (paint) paint();
    Host2::Message(text);
  }
  void Redraw() override {
    Host2::Redraw();
    // The prompt is drawn at the moment of the redraw, so the list shows what the session held
    // then and not at the end of the test. The title is recognised by its x of 1600; without one
    // an empty string is stored.
    RecordingCanvas c;
    if (session) DrawProcedurePrompt(*session, c);
    std::string title;
    for (const auto& op : c.ops)
      if (op.kind == RecordingCanvas::Kind::Text && !op.points.empty() && op.points[0].x == 1600) title = op.text;
    titlesAtRedraw.push_back(title);
  }
};

// Runs the start with a hand-over arriving in the middle of its dialogs. If the start filled in
// its initial status and folder after the question, it would wipe out what the hand-over had set.
TEST(ProcedureStartUp, TheHandOverInsideTheStartsDialogsStands) {
  for (const int answer : {1, 2}) {
    auto s = MakeSession();
    s->japaneseMessages = 0;
    PaintingHost host;
    host.session = s.get();
    bool painted = false;
    host.paint = [&] {
      // Waits until the procedure is active, then acts once, although the question and the welcome
      // message each call the hook.
      if (painted || s->procedure.active != 1) return;
      painted = true;
      ExchangeHandOver h;
      h.status = 27;
      h.nameText = "/survey/line 7";
      h.sectionLength = 46.0f;
      // No real block is opened here, so the session is marked as mapped by hand.
      s->section.exchangeMapped = 1;
      AcceptSectionHandOver(*s, h);
    };
    host.Choose(answer);
    StartProcedure(*s, host, kProcedure2D, std::make_shared<RecordingCommands>());
    EXPECT_TRUE(painted);
    EXPECT_EQ(s->procedure.workingFolder, "/survey/line 7") << answer;
    EXPECT_EQ(s->procedure.status, 27) << answer;
    EXPECT_FLOAT_EQ(s->procedure.sectionLength, 46.0f);
    // The page behind the question was painted without a procedure; a redraw follows once
    // the procedure is chosen, and it shows the title.
    ASSERT_FALSE(host.titlesAtRedraw.empty()) << answer;
    // The last redraw counts, since an earlier one may come before the kind is known and carry no
    // title.
    EXPECT_EQ(host.titlesAtRedraw.back(),
              answer == 1 ? "2D surface-wave analysis (with N-value)" : "2D surface-wave analysis");
  }
}

TEST_F(ProcedureFixture, EveryYesNoQuestionPreselectsItsSecondButton) {
  host.Choose(2);
  StartProcedure(*s, host, kProcedure2D, commands);
  // Jumping to steps 1 and 3 reaches the smoothing and inversion questions without running what
  // lies between. With the N-value question of the start this makes three.
  s->procedure.current->stepIndex = 1;
  Next(2);  // smoothing
  s->procedure.current->stepIndex = 3;
  Next(2);  // inversion
  ASSERT_EQ(host.questions.size(), 3u);
  for (const auto& q : host.questions) EXPECT_EQ(q.selected, 2) << q.text;
}

TEST_F(ProcedureFixture, ASectionAsksWhetherNValuesAreUsed) {
  host.Choose(1);
  StartProcedure(*s, host, kProcedure2D, commands);
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0].title, "Tavrin");
  EXPECT_EQ(host.questions[0].text, "Analyze with N-value");
  EXPECT_EQ(host.questions[0].first, "Yes");
  EXPECT_EQ(host.questions[0].second, "No");
  EXPECT_EQ(host.messages.back(), "Welcome to 2D surface wave analysis (with N) by Tavrin!");

  auto other = MakeSession();
  Host2 host2;
  other->japaneseMessages = 1;
  host2.Choose(2);
  StartProcedure(*other, host2, kProcedure2D, commands);
  EXPECT_EQ(host2.questions[0].text, "N値を用いて解析を行いますか？");
  EXPECT_EQ(host2.questions[0].first, "N値を用いる");
  EXPECT_EQ(host2.questions[0].second, "N値を用いない");
  // The welcome stays English with Japanese messages switched on, unlike the question and its
  // buttons.
  EXPECT_EQ(host2.messages.back(), "Welcome to 2D surface wave analysis by Tavrin!");
}

// The index goes from 0 to 1 to 2 as the two commands succeed. At 2 the 1D procedure has no step
// left, so a further Return shows the confirmation and runs nothing.
TEST_F(ProcedureFixture, TheFirstReturnRunsAtOnceAndLaterOnesAskFirst) {
  Start(kProcedure1D);
  Return();
  EXPECT_TRUE(host.formsShown.empty());
  EXPECT_EQ(commands->ran, std::vector<std::string>{"initial model"});
  EXPECT_EQ(Step(), 1);
  Next();
  EXPECT_EQ(host.formsShown, std::vector<std::string>{kConfirm});
  EXPECT_EQ(commands->ran.back(), "inversion");
  EXPECT_EQ(Step(), 2);
  // After the last step Return still asks, and nothing more runs.
  Next();
  EXPECT_EQ(commands->ran.size(), 2u);
  EXPECT_EQ(host.formsShown.size(), 2u);
}

// Back runs the preceding step again and returns to the same index: at 1 it repeats the initial
// model, at 2 the inversion. Cancel changes neither the index nor the list of commands, which is
// why three have run before the last Back and four after it.
TEST_F(ProcedureFixture, CancelDoesNothingAndBackRepeatsTheStepBefore) {
  Start(kProcedure1D);
  Return();
  Back();
  EXPECT_EQ(commands->ran, (std::vector<std::string>{"initial model", "initial model"}));
  EXPECT_EQ(Step(), 1);
  Next();
  host.CancelForm(kConfirm);
  Return();
  EXPECT_EQ(commands->ran.size(), 3u);
  EXPECT_EQ(Step(), 2);
  Back();
  EXPECT_EQ(commands->ran.back(), "inversion");
  EXPECT_EQ(commands->ran.size(), 4u);
  EXPECT_EQ(Step(), 2);
}

TEST_F(ProcedureFixture, ACancelledInitialModelKeepsTheFirstStep) {
  Start(kProcedure1D);
  // A cancelled command leaves the index at 0, and at 0 no confirmation is asked, so the user can
  // simply press Return again.
  commands->initialModel = CommandResult::kCancelled;
  Return();
  EXPECT_EQ(Step(), 0);
  commands->initialModel = CommandResult::kDone;
  Return();  // still the first step: no confirmation
  EXPECT_EQ(Step(), 1);
  EXPECT_TRUE(host.formsShown.empty());
}

TEST_F(ProcedureFixture, TheConfirmationSpeaksTheChosenLanguage) {
  struct AskingHost : test::ScriptedHost {
    std::vector<StepQuestion> asked;
    int ConfirmStep(const StepQuestion& q) override {
      asked.push_back(q);
      // 0 answers as Cancel, so the question is captured and the step stays at 1.
      return 0;
    }
  } asking;
  s->japaneseMessages = 1;
  StartProcedure(*s, asking, kProcedure1D, commands);
  // The first call runs the initial model without asking, and the second brings up the one
  // question captured.
  AdvanceProcedure(*s, asking);
  AdvanceProcedure(*s, asking);
  ASSERT_EQ(asking.asked.size(), 1u);
  const StepQuestion& q = asking.asked[0];
  EXPECT_EQ(q.japaneseMessages, 1);
  EXPECT_EQ(Pick(q.title, 1), "解析ｽﾃｯﾌﾟの確認");
  // The question carries both languages and a flag for the choice, so the host picks the text and
  // each version can be read from the same object.
  EXPECT_EQ(Pick(q.text, 1), "次の解析ｽﾃｯﾌﾟへ進みますか？");
  EXPECT_EQ(Pick(q.next, 1), "次");
  EXPECT_EQ(Pick(q.back, 1), "戻る");
  EXPECT_EQ(Pick(q.cancel, 1), "ｷｬﾝｾﾙ");
  EXPECT_EQ(Pick(q.title, 0), "Procedure step confirmation");
  EXPECT_EQ(Pick(q.text, 0), "Do you proceed to next step?");
  EXPECT_EQ(Pick(q.next, 0), "Next");
  EXPECT_EQ(Pick(q.back, 0), "Back");
  EXPECT_EQ(Pick(q.cancel, 0), "Cancel");
  EXPECT_EQ(Step(), 1);
}

struct Procedure2DFixture : ProcedureFixture {
  test::TempDir dir;
  Procedure2DFixture() {
    host.Choose(2);
    Start(kProcedure2D);
    // Replaced after the start, which would otherwise have put the session's folder here. Status 0
    // gives the line aa, so the line file is sxaa.xml.
    s->procedure.workingFolder = dir.path().string();
    dir.Write("sxaa.xml", "<line id=\"aa\"/>");
  }
  // Band editor, smoothing ("No"), initial model: the procedure then asks for the inversion.
  void UpToTheInversion() {
    // Return runs the band editor and leads to step 1, the declined smoothing leads to 2, and the
    // initial model leads to 3.
    Return();
    Next(2);
    Next();
    ASSERT_EQ(Step(), 3);
  }
};

// Walks through the 2D procedure without N-values: band editor, smoothing, initial model,
// inversion. A completed inversion also saves the result, enters its name in the line file and
// leads to step 4, where the section is shown.
TEST_F(Procedure2DFixture, TheStepsRunInOrderAndTheResultIsSavedIntoTheWorkingFolder) {
  Return();
  EXPECT_EQ(commands->ran, std::vector<std::string>{"band editor"});
  Next(1);
  EXPECT_EQ(host.questions.back().text, "Smooth dispersion curves ?");
  EXPECT_EQ(commands->ran.back(), "smoothing");
  Next();
  EXPECT_EQ(commands->ran.back(), "initial model 2D");
  Next(1);
  EXPECT_EQ(host.questions.back().text, "Do the inversion ?");
  EXPECT_EQ(commands->ran.back(), "inversion 2D");
  EXPECT_EQ(Step(), 4);
  const auto saved = dir / "sxaa_analysis_result.pvs";
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(host.messages.back(), "Analysis result was saved into " + saved.string());
  EXPECT_NE(test::TempDir::Read(dir / "sxaa.xml").find("<resultfile>sxaa_analysis_result.pvs</resultfile>"),
            std::string::npos);
  // From now on every Return shows the section again.
  Next();
  Next();
  EXPECT_EQ(commands->ran, (std::vector<std::string>{"band editor", "smoothing", "initial model 2D",
                                                     "inversion 2D", "show section", "show section"}));
}

TEST_F(Procedure2DFixture, QuestionsAndTheSavedMessageInJapanese) {
  // Switched after the start, so the language is looked up at each question and not fixed when the
  // procedure begins.
  s->japaneseMessages = 1;
  Return();
  Next(2);
  Next();
  Next(1);
  ASSERT_EQ(host.questions.size(), 2u);
  EXPECT_EQ(host.questions[0].text, "分散曲線のスムージングを行いますか？");
  EXPECT_EQ(host.questions[0].first, "スムージングを行う");
  EXPECT_EQ(host.questions[0].second, "スムージングを行わない");
  EXPECT_EQ(host.questions[1].text, "インバージョンを行いますか？");
  EXPECT_EQ(host.questions[1].first, "インバージョンを行う");
  // The Japanese button tells what declining leads to, a display of the simple result; its English
  // counterpart just says No.
  EXPECT_EQ(host.questions[1].second, "簡易解析結果を表示する");
  EXPECT_EQ(host.messages.back(), "解析結果は " + (dir / "sxaa_analysis_result.pvs").string() + " に保存されました");
}

TEST_F(Procedure2DFixture, BackAtTheInitialModelAsksTheSmoothingQuestionAgain) {
  Return();
  Next(2);
  ASSERT_EQ(Step(), 2);
  // Going back from step 2 repeats step 1, whose question is asked anew. Declined again, it leads
  // to 2 once more, and no smoothing is run.
  Back(2);
  EXPECT_EQ(host.questions.size(), 2u);
  EXPECT_EQ(host.questions.back().text, "Smooth dispersion curves ?");
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(commands->ran, std::vector<std::string>{"band editor"});
}

TEST_F(Procedure2DFixture, NoInversionShowsTheSectionWithoutSaving) {
  UpToTheInversion();
  Next(2);
  EXPECT_EQ(commands->ran.back(), "show section");
  // Staying at 3 leaves the inversion on offer after the user has looked at the section.
  EXPECT_EQ(Step(), 3);
  EXPECT_FALSE(std::filesystem::exists(dir / "sxaa_analysis_result.pvs"));
  EXPECT_EQ(host.questions.back().second, "No");
}

TEST_F(Procedure2DFixture, AFailedInversionKeepsTheStepSoTheNextReturnAsksAgain) {
  UpToTheInversion();
  commands->inversion2D = CommandResult::kFailed;
  Next(1);
  // Without N-values the inversion's result decides: a failure saves nothing and leaves the index
  // at 3, so confirming again repeats the question.
  EXPECT_EQ(Step(), 3);
  EXPECT_FALSE(std::filesystem::exists(dir / "sxaa_analysis_result.pvs"));
  EXPECT_FALSE(host.Said("saved"));
  commands->inversion2D = CommandResult::kDone;
  Next(1);
  EXPECT_EQ(Step(), 4);
}

TEST_F(Procedure2DFixture, AResultThatCannotBeSavedIsNotReportedAsSaved) {
  // The inversion itself succeeds here, and the missing folder makes the save fail afterwards. The
  // user must then get the failure text in place of the usual one.
  s->procedure.workingFolder = (dir / "missing").string();
  UpToTheInversion();
  Next(1);
  EXPECT_TRUE(host.Said("The analysis result could not be saved into " + (dir / "missing").string()));
  EXPECT_FALSE(host.Said("was saved into"));
}

// Reading the boreholes takes step 0 and moves the others up by one: band editor 1, smoothing 2,
// initial model 3, inversion 4, section 5.
TEST_F(ProcedureFixture, WithNValuesTheBoreholesComeFirstAndTheInversionResultIsNotChecked) {
  test::TempDir dir;
  host.Choose(1);
  Start(kProcedure2D);
  s->procedure.workingFolder = dir.path().string();
  s->procedure.status = 27;
  dir.Write("sxbb.xml", "<line/>");
  // The question about another file follows each file read. Two agreements and a refusal therefore
  // make three reads within a single Return.
  host.Ok().Ok().Ok(false);
  Return();
  EXPECT_EQ(commands->ran, std::vector<std::string>(3, "N-value file"));
  EXPECT_EQ(host.messages.back(), "Open other N-value files ?");
  Next();
  EXPECT_EQ(commands->ran.back(), "band editor");
  // The band editor had switched to the initial model with theory shown; the procedure puts the
  // curves back before the user goes on.
  EXPECT_EQ(s->view.displayMode, DisplayMode::kCurves);
  EXPECT_EQ(s->view.showTheory, 0);
  Next(2);
  // The initial model, the N-value inversion and the interpolation must all succeed.
  commands->interpolation = CommandResult::kFailed;
  Next();
  EXPECT_EQ(Step(), 3);
  commands->interpolation = CommandResult::kDone;
  Next();
  EXPECT_EQ(Step(), 4);
  // The last three entries show that the retry begins again with the initial model and does not
  // resume at the interpolation that failed.
  EXPECT_EQ(std::vector<std::string>(commands->ran.end() - 3, commands->ran.end()),
            (std::vector<std::string>{"initial model 2D", "N-value inversion", "interpolation"}));
  // In this variant a failed inversion still moves on to step 5 and the result is saved, unlike in
  // the procedure without N-values.
  commands->inversion2D = CommandResult::kFailed;
  Next(1);
  EXPECT_EQ(Step(), 5);
  EXPECT_TRUE(std::filesystem::exists(dir / "sxbb_analysis_result.pvs"));
  Next();
  EXPECT_EQ(commands->ran.back(), "show section");
}

TEST_F(ProcedureFixture, ACancelledNValueInversionKeepsTheStep) {
  host.Choose(1);
  StartProcedure(*s, host, kProcedure2D);  // the program's own commands
  auto& step = *s->procedure.current;
  step.stepIndex = 3;
  // Overrides the initial model alone, so the N-value inversion that follows is the base class's
  // own and opens its real form, which the test cancels.
  struct KeptInitialModel : ProcedureCommands {
    CommandResult InitialModel2D(Session&, Host&) override { return CommandResult::kDone; }
  };
  // The commands are taken from the session when a step runs, so replacing them after the start
  // takes effect.
  s->procedure.commands = std::make_shared<KeptInitialModel>();
  host.Form(kConfirm).CancelForm("Least Square Method");
  Return();
  // The initial model had succeeded, yet the cancelled inversion after it holds the whole step
  // back.
  EXPECT_EQ(step.stepIndex, 3);
}

// Records the requests so that no window is closed and no machine shut down by the test.
struct Window : ProcedureWindow {
  std::vector<std::string> asked;
  void ConfirmClose() override { asked.emplace_back("close"); }
  void ConfirmShutdown() override { asked.emplace_back("shutdown"); }
};

// The return value tells whether the procedure used the key. False leaves it to others: without a
// procedure that holds for the keys tried here, and during band editing it holds for Return, which
// then must not run a step.
TEST_F(ProcedureFixture, KeysActOnlyDuringAProcedureAndReturnLeavesTheBandEditorAlone) {
  Window window;
  EXPECT_FALSE(ProcedureKey(*s, host, ProcedureKeyCode::Return, window));
  EXPECT_FALSE(ProcedureKey(*s, host, ProcedureKeyCode::ShiftF4, window));
  EXPECT_TRUE(window.asked.empty());

  Start(kProcedure1D);
  s->view.inputMode = InputMode::kBandEditor;
  EXPECT_FALSE(ProcedureKey(*s, host, ProcedureKeyCode::Return, window));
  EXPECT_TRUE(commands->ran.empty());
  s->view.inputMode = InputMode::kNone;
  EXPECT_TRUE(ProcedureKey(*s, host, ProcedureKeyCode::Return, window));
  EXPECT_EQ(commands->ran, std::vector<std::string>{"initial model"});
  // The two shifted keys pass a request to the window, which asks the user; the procedure itself
  // closes nothing.
  EXPECT_TRUE(ProcedureKey(*s, host, ProcedureKeyCode::ShiftF4, window));
  EXPECT_TRUE(ProcedureKey(*s, host, ProcedureKeyCode::ShiftF5, window));
  EXPECT_EQ(window.asked, (std::vector<std::string>{"close", "shutdown"}));
}

// Draws the prompt into a recording canvas and checks texts and positions. The Shift state is kept
// in the session by the key handler and read at the next drawing, so each change needs a fresh
// canvas to be seen.
TEST_F(ProcedureFixture, ThePromptFollowsTheShiftKeyAndTheTitleLineNamesTheLine) {
  Window window;
  host.Choose(2);
  Start(kProcedure2D);
  s->procedure.status = 700;
  RecordingCanvas page;
  DrawProcedurePrompt(*s, page);
  const auto* prompt = page.FindText(" Alt:Menu bar Return:Procedure");
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->points[0].x, 10);
  EXPECT_EQ(prompt->points[0].y, -18);
  EXPECT_EQ(prompt->font.height, 35);
  EXPECT_EQ(prompt->font.face, "Times New Roman");
  // The white rectangle covers the strip behind the prompt, so a longer text drawn there earlier
  // does not show beside a shorter one.
  const auto fills = page.OfKind(RecordingCanvas::Kind::FillRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0]->fill, (Colour{255, 255, 255}));
  EXPECT_EQ(fills[0]->points[0].x, 10);
  EXPECT_EQ(fills[0]->points[1].x, 1400);
  EXPECT_EQ(fills[0]->points[1].y, -60);
  // With status 700 the name is zy, by the rule tested for LineId above.
  const auto* line = page.FindText("Line ID=zy");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->points[0].x, 1350);
  EXPECT_EQ(line->font.height, 40);
  const auto* title = page.FindText("2D surface-wave analysis");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->points[0].x, 1600);

  EXPECT_TRUE(ProcedureKey(*s, host, ProcedureKeyCode::ShiftDown, window));
  RecordingCanvas shifted;
  DrawProcedurePrompt(*s, shifted);
  // The shifted prompt takes the place of the usual one; showing both would print them over each
  // other.
  EXPECT_TRUE(shifted.HasText(" F4:Close F5:Shut down"));
  EXPECT_FALSE(shifted.HasText(" Alt:Menu bar Return:Procedure"));
  ProcedureKey(*s, host, ProcedureKeyCode::ShiftUp, window);
  s->japaneseMessages = 1;
  RecordingCanvas japanese;
  DrawProcedurePrompt(*s, japanese);
  const auto* jp = japanese.FindText(" Alt:メニュー Return:実行");
  ASSERT_NE(jp, nullptr);
  // The Japanese texts need a face that has their characters, so the font changes together with
  // the language.
  EXPECT_EQ(jp->font.face, "MS ゴシック");
  EXPECT_TRUE(japanese.HasText("測線ID=zy"));
  EXPECT_TRUE(japanese.HasText("二次元表面波探査"));

  // A session without a procedure draws nothing at all, not even the white rectangle, which would
  // cover part of an ordinary page.
  auto idle = MakeSession();
  RecordingCanvas nothing;
  DrawProcedurePrompt(*idle, nothing);
  EXPECT_TRUE(nothing.ops.empty());
}

}  // namespace
}  // namespace tavrin
