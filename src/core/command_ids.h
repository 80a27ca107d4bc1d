#pragma once

// Ids of the menu commands, toolbar buttons and keys. They are the program's control ids: the
// guided procedure, the toolbar layout and the command map all refer to them by these names.
#include <array>

namespace tavrin::cmd {

// File
inline constexpr int kNew = 57600, kOpen = 57601, kSave = 57603;
inline constexpr int kPrint = 57607, kPrintPreview = 57609, kPageSetup = 57606, kExit = 57665;
inline constexpr int kOpen8hd = 32817, kSave8hd = 32835, kOpenTopography = 32875;
// The recent-file entries of the File menu: kRecentFile1 + index.
inline constexpr int kRecentFile1 = 57616, kRecentFileCount = 4;

// View
inline constexpr int kAxisConfiguration = 32841, kDispersionCurves = 32870;
inline constexpr int kShowPVelocity = 32861, kOpenNValue = 32858, kShowNValue = 32860;
inline constexpr int kOpenPsResult = 32863, kShowPsResult = 32862;
// Commands of the desktop program beside the defined ones: fitting the axes to the data, the
// built-in plot and section windows.
inline constexpr int kFitAxes = 32910, kPlotWindow = 32912, kShowSection = 32911;

// Edit > Dispersion curves
inline constexpr int kDelete = 32871, kSmoothIndividualCurves = 32889, kMedianFilter = 32907;
inline constexpr int kSmoothMultipleCurves = 32890, kSetFrequencyBand = 32891, kBandEditor = 32896;
inline constexpr int kResampling = 32901;

// Velocity model
inline constexpr int kHorizontalSmoothing = 32895, kHorizontalAveraging = 32894, kVerticalSmoothing = 32904;
inline constexpr int kShowAllModels = 32903, kVpRelation = 32865, kNvRelation = 32877;
inline constexpr int kAmplification = 32883, kAmplificationWaveform = 32884;
inline constexpr int kGroundClass = 32898, kTravelTime = 32902, kSmoothness = 32874;

// MASW(1D)
inline constexpr int kOpenCurve = 32892, kSaveAnalysisResult = 32853;
inline constexpr int kInitialModel = 32838, kInversion = 32839, kNValueInversion = 32878, kComparison = 32840;
inline constexpr int kShowModel = 32842, kNValueComparison = 32859, kPsComparison = 32864;
inline constexpr int kOpenCurveOld = 32837, kOpenAnalysisResult = 32893, kOpenAnalysisResultOld = 32852;
inline constexpr int kSaveDepthProfile = 32854, kModeling1D = 32857, kFiniteDifference = 32855;
inline constexpr int kSaveKorlasp = 32906, kGeneticAlgorithm = 32825;
// The ensemble band of the current curve's model, in the 1D and the 2D menu.
inline constexpr int kUncertainty = 32913, kUncertainty2D = 32914;

// MASW(2D)
inline constexpr int kOpenSection = 32844, kSaveSection = 32846;
inline constexpr int kShowSectionPlotter = 32843, kShowAllCurves = 32866;
inline constexpr int kInitialModel2D = 32845, kJointInversion = 32872, kNValueInversion2D = 32888;
inline constexpr int kSectionRms = 32873, kInterpolation = 32879, kPerCurveInversion = 32849;

// Option
inline constexpr int kSetup = 32876, kLocateSectionPlotter = 32850;
inline constexpr int kTheoreticalCurve = 32822, kMultiLayerInversion = 32899, kMultiCurveInversion = 32900;
inline constexpr int kGaVsH = 32826, kLsmInversion = 32827, kTwoLayerAnalysis = 32851;
inline constexpr int kSelectModel = 32830, kPlotVelocityStructure = 32828;
inline constexpr int kReadBestSolutions = 32829, kSaveBestSolutions = 32831, kExample = 32824;
inline constexpr int kForwardFft = 32787, kInverseFft = 32778, kComplexFrequency = 32797;
inline constexpr int kSaveFrequencyDomain = 32788;

// Other: the numerical experiments. Only "Re-calculation" is part of this program.
inline constexpr int kAcousticSurface = 32803, kAcousticVerticalArray = 32801, kMultiLayer = 32804;
inline constexpr int kImpedance = 32805, kRecalculation = 32806;
// Items without texts of their own, in menu order.
inline constexpr std::array kWavenumberIntegral = {32779, 32798, 32802, 32789};
inline constexpr std::array kRaytracing = {32799, 32800, 32808, 32832, 32833};
inline constexpr std::array kFem = {32834};
inline constexpr std::array kHomogeneousModel = {32772, 32796, 32818, 32771, 32819, 32773, 32775,
                                                 32776, 32794, 32777, 32790, 32791, 32792};
inline constexpr std::array kPlaneWave = {32774, 32795};
inline constexpr std::array kTvsp = {32809, 32815, 32816, 32810, 32814, 32811, 32812, 32813, 32821, 32836};
inline constexpr int kSourceWavelet = 32786, kComplex = 32793, kAttenuationBlanch = 32820, kTest = 32823;

// Help
inline constexpr int kHelp = 57667, kAbout = 57664;

// Toolbar and keys: scales of the plot shown (x 1.5 or x 2/3), the waveform gain, the curve of
// a section, the display modes and the pointer's input modes.
inline constexpr int kWider = 32780, kNarrower = 32784;   // horizontal scale x 1.5, x 2/3
inline constexpr int kTaller = 32785, kShorter = 32781;   // vertical scale x 1.5, x 2/3
inline constexpr int kGainUp = 32782, kGainDown = 32783;  // waveform gain x 1.5, x 2/3
inline constexpr int kPreviousCurve = 32847, kNextCurve = 32848;
inline constexpr int kPlainDispersion = 32886, kWaveforms = 32856;
inline constexpr int kMovePoints = 32867, kMoveLayers = 32868, kMarkPoints = 32869;

}  // namespace tavrin::cmd
