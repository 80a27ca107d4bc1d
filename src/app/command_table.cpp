/*
 * Maps command ids to the code that runs them and to the rules that enable or check them. The
 * table is built once on first use; the lookups below search it by id and apply its rules to the
 * current session, so the state of a menu item is computed on request and not stored. RunCommand
 * asks the same enabling rule before it calls the command with the session, host and shell of its
 * context. A row without code to run counts as disabled, which lets an id be present while nothing
 * can be started through it.
 */
#include "app/command_table.h"

#include <algorithm>
#include <span>

#include "app/setup_command.h"
#include "core/point_table.h"
#include "core/results.h"
#include "display/axis_fit.h"
#include "display/display_commands.h"
#include "display/section_output.h"
#include "display/section_output_command.h"
#include "editing/borehole_comparison.h"
#include "editing/borehole_comparison_command.h"
#include "editing/curve_smoothing.h"
#include "editing/curve_smoothing_command.h"
#include "editing/frequency_band.h"
#include "editing/frequency_band_command.h"
#include "editing/model_smoothing_command.h"
#include "editing/point_deletion.h"
#include "editing/point_deletion_command.h"
#include "editing/velocity_relations_command.h"
#include "forward/best_solutions_command.h"
#include "forward/theoretical_curve.h"
#include "forward/theoretical_curve_command.h"
#include "interpretation/amplification.h"
#include "interpretation/amplification_command.h"
#include "interpretation/ground_class.h"
#include "interpretation/site_numbers_command.h"
#include "interpretation/uncertainty_command.h"
#include "inversion/few_layer_command.h"
#include "inversion/initial_model.h"
#include "inversion/initial_model_2d.h"
#include "inversion/initial_model_2d_command.h"
#include "inversion/initial_model_command.h"
#include "inversion/inversion1d.h"
#include "inversion/inversion1d_command.h"
#include "inversion/inversion_2d.h"
#include "inversion/inversion_2d_command.h"
#include "inversion/multilayer_inversion_command.h"
#include "inversion/nvalue_inversion.h"
#include "inversion/nvalue_inversion_command.h"
#include "io/borehole_files.h"
#include "io/borehole_files_command.h"
#include "io/depth_profile_file.h"
#include "io/depth_profile_file_command.h"
#include "io/korlasp_file.h"
#include "io/korlasp_file_command.h"
#include "io/pv_file.h"
#include "io/pv_file_command.h"
#include "io/result_file.h"
#include "io/result_file_command.h"
#include "io/section_file.h"
#include "io/section_file_command.h"
#include "io/topography_file.h"
#include "io/topography_file_command.h"
#include "io/travel_time_file.h"
#include "io/travel_time_file_command.h"
#include "waveform/fd_command.h"
#include "waveform/ga_commands.h"

namespace tavrin {

namespace {

// Enabling rules over the analysis state. L: a model exists; S: a section is analysed;
// P: the current curve has points.
bool L(const Session& s) { return s.data.layerCount > 0; }
bool S(const Session& s) { return s.data.dataKind == DataKind::kSection; }
bool P(const Session& s) { return s.data.pointCount > 0; }
bool SL(const Session& s) { return S(s) && L(s); }
// Stops at kMaxPoints as well as at pointCount, so a count larger than the limit does not carry
// the scan past it. With no points the result is false.
bool AnyMarked(const Session& s) {
  for (int i = 0; i < s.data.pointCount && i < kMaxPoints; ++i)
    if (IsMarked(s.data, i)) return true;
  return false;
}
bool NValueOverlay(const Session& s) { return s.view.nValueOverlay.pointCount > 0; }
bool PsRows(const Session& s) { return s.psLog.rowCount > 0; }
bool NValueModel(const Session& s) { return s.data.initialModelState == InitialModelState::kNValue; }
// Rule for a command that stays disabled whatever the session holds.
bool Never(const Session&) { return false; }

// Engine commands take the session and the host only.
template <int (*F)(Session&, Host&)>
int Run(CommandContext& c) {
  return F(c.s, c.host);
}
// The three Run templates differ only in the return type of the function they wrap. Naming
// Run<SomeCommand> picks the one whose parameter type fits, so a table row looks the same for each
// kind of command; a function with another signature needs a lambda or a further overload.
template <CommandResult (*F)(Session&, Host&)>
int Run(CommandContext& c) {
  return ResultCode(F(c.s, c.host));
}
// Only the result part is passed on; the rest of the CountedResult is dropped here.
template <CountedResult (*F)(Session&, Host&)>
int Run(CommandContext& c) {
  return ResultCode(F(c.s, c.host).result);
}

// The index is a template argument, so each recent-file row gets a function of its own with
// nothing to capture. The table pairs kRecentFile1 + n with OpenRecent<n>, for n from 0 to 3, and
// the two numbers must stay in step.
template <int Index>
int OpenRecent(CommandContext& c) {
  c.shell.OpenRecentFile(Index);
  return 1;
}

// Relies on the order of DisplayMode: the modes from kCurves to kInitialModel, both included, are
// the ones whose axes can be fitted.
bool PlotModeWithFrame(const Session& s) { return s.view.displayMode >= DisplayMode::kCurves && s.view.displayMode <= DisplayMode::kInitialModel; }

// The axes are changed before the redraw is asked for, so that the new picture uses them.
int FitAxes(CommandContext& c) {
  FitAxesToData(c.s, c.s.view.displayMode);
  c.host.Redraw();
  return 1;
}

// Binds the command id at compile time, so that the six scaling buttons share ScaleCommand and
// still fit the one-argument form of a table row. The id in the row and the one in Scale<> have to
// be the same, or a button would do the work of another.
template <int Id>
int Scale(CommandContext& c) {
  return ScaleCommand(c.s, c.host, Id);
}

// Builds the rows in menu order, then appends ids that have no code to run. The order does not
// affect a lookup unless an id occurs twice, in which case FindCommand returns the earlier row.
std::vector<CommandEntry> BuildTable() {
  using C = CommandContext;
  // A row gives the id, the function to run, the enabling rule and the check-mark rule; trailing
  // parts may be left out. Without an enabling rule the command is available at any time, and
  // without a check rule it shows no mark. A row with an id alone is disabled. For example,
  // kShowPVelocity runs ShowPVelocityCommand, needs a model through L, and is checked while
  // view.showPVelocity is set. Shell calls use the comma operator to return 1 after the call.
  std::vector<CommandEntry> t = {
      // File
      {cmd::kPrint, [](C& c) { return c.shell.Print(), 1; }},
      {cmd::kPrintPreview, [](C& c) { return c.shell.PrintPreview(), 1; }},
      {cmd::kPageSetup, [](C& c) { return c.shell.PageSetup(), 1; }},
      {cmd::kOpen8hd},
      {cmd::kSave8hd},
      {cmd::kOpenTopography, Run<OpenTopographyCommand>,
       [](const Session& s) { return S(s) && s.section.boundaryColumnCount > 0 && s.section.modelKind > 6; }},
      {cmd::kExit, [](C& c) { return c.shell.Exit(), 1; }},
      {cmd::kRecentFile1, OpenRecent<0>},
      {cmd::kRecentFile1 + 1, OpenRecent<1>},
      {cmd::kRecentFile1 + 2, OpenRecent<2>},
      {cmd::kRecentFile1 + 3, OpenRecent<3>},
      // View
      {cmd::kAxisConfiguration, Run<AxisConfigurationCommand>},
      {cmd::kDispersionCurves, Run<DispersionCurvesCommand>, P},
      {cmd::kShowPVelocity, Run<ShowPVelocityCommand>, L, [](const Session& s) { return s.view.showPVelocity; }},
      {cmd::kOpenNValue, Run<OpenNValueFileCommand>},
      {cmd::kShowNValue, Run<ShowNValueCommand>,
       [](const Session& s) { return NValueOverlay(s) || s.section.nProfileCount > 0; },
       [](const Session& s) { return s.view.showNValue; }},
      {cmd::kOpenPsResult, Run<OpenPsResultFileCommand>},
      {cmd::kShowPsResult, Run<ShowPsResultCommand>, PsRows, [](const Session& s) { return s.psLog.loaded; }},
      {cmd::kFitAxes, FitAxes, PlotModeWithFrame},
      {cmd::kPlotWindow, [](C& c) { return c.shell.ShowPlotWindow(), 1; }},
      // Edit > Dispersion curves
      {cmd::kDelete, Run<DeleteCommand>, [](const Session& s) { return s.view.displayMode == DisplayMode::kCurves && AnyMarked(s); }},
      {cmd::kSmoothIndividualCurves, Run<SmoothIndividualCurvesCommand>},
      {cmd::kMedianFilter, Run<MedianFilterCommand>, S},
      {cmd::kSmoothMultipleCurves, Run<SmoothMultipleCurvesCommand>, S},
      {cmd::kSetFrequencyBand, Run<SetFrequencyBandCommand>},
      {cmd::kBandEditor, Run<StartBandEditorCommand>},
      {cmd::kResampling, Run<ResamplingCommand>, P},
      // Velocity model
      {cmd::kHorizontalSmoothing, Run<HorizontalSmoothingCommand>, S},
      {cmd::kHorizontalAveraging, Run<HorizontalAveragingCommand>, S},
      {cmd::kVerticalSmoothing, Run<VerticalSmoothingCommand>, S},
      {cmd::kShowAllModels, Run<ShowAllModelsCommand>, S, [](const Session& s) { return s.view.displayMode == DisplayMode::kAllModels; }},
      {cmd::kVpRelation, Run<VpRelationCommand>},
      {cmd::kNvRelation, Run<NvRelationCommand>},
      {cmd::kGroundClass, Run<GroundClassWithSiteNumbersCommand>, L},
      {cmd::kTravelTime, Run<TravelTimeCommand>, L},
      {cmd::kAmplification, Run<AmplificationCommand>, L},
      {cmd::kAmplificationWaveform, Run<AmplificationWaveformCommand>, L},
      {cmd::kSmoothness, Run<SmoothnessCommand>},
      // MASW(1D)
      {cmd::kOpenCurve, [](C& c) { return OpenObservedCurveCommand(c.s, c.host); }},
      {cmd::kSaveAnalysisResult, Run<SaveAnalysisResultCommand>},
      {cmd::kInitialModel, Run<InitialModelCommand>},
      {cmd::kInversion, Run<InversionCommand>},
      {cmd::kUncertainty, Run<UncertaintyCommand>,
       [](const Session& s) { return s.data.layerCount >= 2 && s.data.pointCount >= 2; }},
      {cmd::kUncertainty2D, Run<Uncertainty2DCommand>,
       [](const Session& s) { return s.data.dataKind == DataKind::kSection && s.section.curveCount > 0 && s.section.layerNodes >= 2; }},
      {cmd::kNValueInversion, Run<NValueInversionCommand>, NValueModel},
      {cmd::kComparison, Run<Compare>, L},
      {cmd::kShowModel, Run<ShowVelocityModelCommand>},
      {cmd::kNValueComparison, Run<NValueComparisonCommand>, NValueOverlay},
      {cmd::kPsComparison, Run<PsComparisonCommand>, PsRows},
      {cmd::kOpenCurveOld, [](C& c) { return OpenObservedCurveOldCommand(c.s, c.host); }},
      {cmd::kOpenAnalysisResult, Run<OpenAnalysisResultCommand>},
      {cmd::kOpenAnalysisResultOld, Run<OpenAnalysisResultOldCommand>},
      {cmd::kSaveDepthProfile, Run<SaveDepthProfileCommand>},
      {cmd::kModeling1D, Run<Modeling1DCommand>},
      {cmd::kFiniteDifference, Run<FiniteDifferenceCommand>},
      {cmd::kSaveKorlasp, Run<SaveKorlaspCommand>, L},
      {cmd::kGeneticAlgorithm, Run<GeneticAlgorithmCommand>},
      // MASW(2D)
      {cmd::kOpenSection,
       [](C& c) { return OpenSectionCommand(c.s, c.host, [](Session& s, Host& h) { Compare(s, h); }); }},
      {cmd::kSaveSection, Run<SaveSectionCommand>},
      {cmd::kShowSectionPlotter, Run<LaunchSectionPlotter>, SL},
      {cmd::kShowSection, [](C& c) { return c.shell.ShowSection(), 1; }, SL},
      {cmd::kShowAllCurves, Run<ShowAllCurvesCommand>,
       [](const Session& s) { return s.section.curveCount > 0 && S(s); },
       [](const Session& s) { return s.view.curvePlotStyle == CurvePlotStyle::kAll; }},
      {cmd::kInitialModel2D, Run<InitialModel2DCommand>},
      {cmd::kJointInversion, [](C& c) { return JointInversionCommand(c.s, c.host); }, SL},
      {cmd::kNValueInversion2D, [](C& c) { return NValueInversion2DCommandWith(c.s, c.host, InterpolationCommand); },
       [](const Session& s) { return NValueModel(s) && S(s); }},
      {cmd::kSectionRms, Run<SectionRms>, SL},
      {cmd::kInterpolation, Run<InterpolationCommand>,
       [](const Session& s) { return s.section.boundaryColumnCount > 0; }},
      {cmd::kPerCurveInversion, [](C& c) { return PerCurveInversionCommand(c.s, c.host); }},
      // Option
      {cmd::kSetup, [](C& c) { return SetupCommand(c.s, c.host); }},
      {cmd::kLocateSectionPlotter, Run<LocateSectionPlotter>},
      {cmd::kTheoreticalCurve, Run<TheoreticalCurveCommand>},
      {cmd::kMultiLayerInversion, Run<MultiLayerInversionCommand>, L},
      {cmd::kMultiCurveInversion, Run<MultiCurveInversionCommand>, SL},
      {cmd::kGaVsH, Run<GaVsHCommand>},
      {cmd::kLsmInversion, Run<LsmInversionCommand>},
      {cmd::kTwoLayerAnalysis, Run<TwoLayerAnalysisCommand>},
      {cmd::kSelectModel, Run<SelectModelCommand>},
      {cmd::kPlotVelocityStructure, Run<PlotVelocityStructureCommand>},
      {cmd::kReadBestSolutions, Run<ReadBestSolutionsCommand>},
      {cmd::kSaveBestSolutions, Run<SaveBestSolutionsCommand>},
      {cmd::kExample, Run<ExampleCommand>},
      {cmd::kForwardFft},
      {cmd::kInverseFft},
      {cmd::kComplexFrequency},
      {cmd::kSaveFrequencyDomain},
      // Other: the reflectivity experiments hold no model in this build, so in display modes
      // 0 to 2 "Re-calculation" stays disabled.
      {cmd::kRecalculation,
       [](C& c) {
         // Does nothing below kCurves, the same lower limit as in the enabling rule of this row,
         // so the lambda also holds to it if called directly.
         if (c.s.view.displayMode < DisplayMode::kCurves) return 0;
         // The comparison runs before the redraw so that the picture can show its outcome. The
         // theory display is switched on and the window redrawn whatever Compare returns, and that
         // return value is handed back as the command's own.
         const int r = Compare(c.s, c.host);
         c.s.view.showTheory = 1;
         c.host.Redraw();
         return r;
       },
       [](const Session& s) { return s.view.displayMode >= DisplayMode::kCurves && s.view.displayMode <= DisplayMode::kInitialModel && L(s); }},
      {cmd::kTest, nullptr, Never},
      // Help
      {cmd::kHelp, [](C& c) { return c.shell.Help(), 1; }},
      {cmd::kAbout, [](C& c) { return c.shell.About(), 1; }},
      // Toolbar
      {cmd::kNew, [](C& c) { return c.shell.NewDocument(), 1; }},
      {cmd::kOpen, [](C& c) { return c.shell.OpenDocument(), 1; }},
      // Save of the empty document would replace the chosen file with nothing: no action.
      {cmd::kSave},
      {cmd::kGainUp, Scale<cmd::kGainUp>},
      {cmd::kGainDown, Scale<cmd::kGainDown>},
      {cmd::kNarrower, Scale<cmd::kNarrower>},
      {cmd::kWider, Scale<cmd::kWider>},
      {cmd::kTaller, Scale<cmd::kTaller>},
      {cmd::kShorter, Scale<cmd::kShorter>},
      {cmd::kPreviousCurve, [](C& c) { return PreviousCurve(c.s, c.host), 1; }},
      {cmd::kNextCurve, [](C& c) { return NextCurve(c.s, c.host), 1; }},
      {cmd::kPlainDispersion, Run<ShowDispersionCommand>, [](const Session& s) { return s.view.displayMode != DisplayMode::kCurves; }},
      {cmd::kWaveforms,
       [](C& c) {
         // The mode is set directly, with no enabling rule, so this button works without a curve
         // or a model. The redraw must follow the change, or the old picture would stay on the
         // screen.
         c.s.view.displayMode = DisplayMode::kWaveforms;
         c.host.Redraw();
         return 1;
       }},
      {cmd::kMovePoints, Run<MovePointsModeCommand>,
       [](const Session& s) {
         // Three conditions hold together: the curves are on display, the plot style is not past
         // kWithNeighbours in its enum order, and theoryValid is 0. Once theoryValid is set, the
         // points can no longer be moved through this command.
         return s.view.displayMode == DisplayMode::kCurves && s.view.curvePlotStyle <= CurvePlotStyle::kWithNeighbours && s.data.theoryValid == 0;
       },
       [](const Session& s) { return s.view.inputMode == InputMode::kMovePoints; }},
      {cmd::kMoveLayers, Run<MoveLayersModeCommand>, [](const Session& s) { return s.view.displayMode > DisplayMode::kCurves; },
       [](const Session& s) { return s.view.inputMode == InputMode::kMoveLayers; }},
      {cmd::kMarkPoints, Run<MarkPointsModeCommand>, [](const Session& s) { return s.view.displayMode == DisplayMode::kCurves; },
       [](const Session& s) { return s.view.inputMode == InputMode::kMarkPoints; }},
  };
  // The numerical experiments of the menu "Other" are not part of this program: present, disabled.
  for (int id : {cmd::kAcousticSurface, cmd::kAcousticVerticalArray, cmd::kMultiLayer, cmd::kImpedance})
    t.push_back({id});
  // The groups are converted to spans to give them one common type, which the braced list needs,
  // and so that groups of different lengths go through the same loop. Each id becomes a row
  // without a function, so CommandEnabled returns false for it.
  for (std::span<const int> group :
       {std::span<const int>(cmd::kWavenumberIntegral), std::span<const int>(cmd::kRaytracing),
        std::span<const int>(cmd::kFem), std::span<const int>(cmd::kHomogeneousModel),
        std::span<const int>(cmd::kPlaneWave), std::span<const int>(cmd::kTvsp)})
    for (int id : group) t.push_back({id});
  // Added in the same way, as ids with nothing to run.
  for (int id : {cmd::kSourceWavelet, cmd::kComplex, cmd::kAttenuationBlanch}) t.push_back({id});
  return t;
}

}  // namespace

// The local static is built during the first call and kept to the end of the program; C++ makes
// that first construction happen once even if threads call together. The vector is const and never
// resized afterwards, so pointers to its rows, such as those FindCommand returns, stay valid.
const std::vector<CommandEntry>& CommandTable() {
  static const std::vector<CommandEntry> table = BuildTable();
  return table;
}

// Searches from the front and returns the first row with this id, or null when there is none;
// callers have to test for null unless they already know that the id exists.
const CommandEntry* FindCommand(int id) {
  const auto& t = CommandTable();
  const auto it = std::find_if(t.begin(), t.end(), [id](const CommandEntry& c) { return c.id == id; });
  return it == t.end() ? nullptr : &*it;
}

// An unknown id and a row without a function are both disabled. A row with a function but no rule
// is enabled; otherwise the rule decides. So kSave is false for any session, kAxisConfiguration is
// true for any session, and kGroundClass is true only while layerCount is above 0.
bool CommandEnabled(int id, const Session& s) {
  const CommandEntry* c = FindCommand(id);
  if (!c || !c->run) return false;
  return !c->enabled || c->enabled(s);
}

// False for an unknown id and for a row without a check rule. The enabling rule is not consulted,
// so a disabled command can still be reported as checked.
bool CommandChecked(int id, const Session& s) {
  const CommandEntry* c = FindCommand(id);
  return c && c->checked && c->checked(s);
}

// Returns whether the command was started, not how it ended: the int that run gives back is
// discarded, so true also covers a command that returned 0. The enabling rule is evaluated again
// at this moment, since the session may have changed after a menu or button was last updated.
bool RunCommand(int id, CommandContext& ctx) {
  if (!CommandEnabled(id, ctx.s)) return false;
  // FindCommand cannot be null here and run is set, because CommandEnabled has just returned true
  // for the same id.
  FindCommand(id)->run(ctx);
  return true;
}

// The entries are listed in display order, and the list is built once like the command table. A
// command id placed here still takes its state from its table row: kSave is listed although its
// row has no function, so CommandEnabled reports it as disabled. Adding a button therefore takes
// an entry here and a row with a function in BuildTable.
const std::vector<int>& ToolbarLayout() {
  static const std::vector<int> layout = {
      cmd::kNew,           cmd::kOpen,         cmd::kSave,       cmd::kPrint,
      cmd::kAbout,         0,                  cmd::kGainUp,     cmd::kGainDown,
      cmd::kNarrower,      cmd::kWider,        cmd::kTaller,     cmd::kShorter,
      cmd::kPreviousCurve, cmd::kNextCurve,    0,                cmd::kRecalculation,
      cmd::kAmplification, cmd::kPlainDispersion, cmd::kShowModel, cmd::kWaveforms,
      cmd::kMovePoints,    cmd::kMoveLayers,   cmd::kMarkPoints, 0,
      cmd::kFitAxes,       cmd::kShowSection};
  return layout;
}

}  // namespace tavrin
