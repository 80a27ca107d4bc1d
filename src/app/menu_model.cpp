/*
 * Describes the menu bar as a tree of plain MenuNode values, which CMainFrame turns into toolkit
 * menus. MenuBar creates a Builder for one language, calls one function per top-level menu and
 * returns the nodes by value. The language changes more than the texts: some commands and one
 * whole menu exist in one of the two bars only. MenuCommandIds and MenuText walk a finished tree,
 * so their answers hold for the bar they are given.
 */
#include "app/menu_model.h"

#include <initializer_list>
#include <span>

#include "core/command_ids.h"

namespace tavrin {

namespace {

// Carries the language choice and nothing else; the nodes it returns are independent of it and may
// outlive it.
class Builder {
 public:
  explicit Builder(bool japanese) : ja_(japanese) {}

  // A text in both languages; an empty Japanese text means the same text.
  std::string T(const char* en, const char* ja = "") const {
    // The Japanese text is inspected by its first character, so it must not be null. Help(&H)
    // without a second text reads the same in both bars.
    return (ja_ && ja[0] != '\0') ? ja : en;
  }
  MenuNode C(int id, const char* en, const char* ja = "") const {
    MenuNode n;
    n.kind = MenuNode::Kind::Command;
    n.id = id;
    n.text = T(en, ja);
    return n;
  }
  MenuNode Sub(std::string text, std::initializer_list<MenuNode> children) const {
    MenuNode n;
    n.kind = MenuNode::Kind::Submenu;
    n.text = std::move(text);
    // The list is copied. A node held in a variable must be complete before it is passed in,
    // because later changes to the variable do not reach the tree.
    n.children = children;
    return n;
  }
  static MenuNode Sep() {
    MenuNode n;
    n.kind = MenuNode::Kind::Separator;
    return n;
  }
  // For menus whose set of items depends on the language, where choosing between two texts is not
  // enough.
  bool japanese() const { return ja_; }

 private:
  bool ja_;
};

// Items of the numerical experiments that have ids but no texts of their own get numbered names
// within their group.
MenuNode NumberedGroup(const Builder& b, const char* group, std::span<const int> ids) {
  // Three ids under "FEM" become "FEM 1", "FEM 2" and "FEM 3". The number comes from the position
  // in the list, so an id inserted in the middle renames those after it.
  MenuNode sub = b.Sub(group, {});
  int n = 1;
  for (int id : ids) {
    // The kind is left at MenuNode's default instead of being set as in Builder::C.
    MenuNode c;
    c.id = id;
    c.text = std::string(group) + " " + std::to_string(n++);
    sub.children.push_back(std::move(c));
  }
  return sub;
}

MenuNode FileMenu(const Builder& b) {
  // Open and the recent files come first, as in any desktop program; the frame fills the
  // recent-file submenu.
  MenuNode recent = b.Sub(b.T("Recent files", "最近使ったﾌｧｲﾙ"), {});
  // The frame finds the submenu to fill by this id. It is set before the node is copied into the
  // File menu below; set afterwards, it would be missing from the tree.
  recent.id = kRecentFilesMenu;
  // The key after the tab is display text. The working shortcut is set in CMainFrame::BuildMenus,
  // so a changed key has to be changed in both places.
  return b.Sub(b.T("File(&F)", "ﾌｧｲﾙ(&F)"), {b.C(cmd::kOpen, "Open(&O)...\tCtrl+O", "開く(&O)...\tCtrl+O"), recent,
                                             b.Sep(), b.C(cmd::kPrint, "Print(&P)...\tCtrl+P", "印刷(&P)...\tCtrl+P"),
                                             b.C(cmd::kPrintPreview, "Print preview(&V)", "印刷ﾌﾟﾚﾋﾞｭｰ(&V)"),
                                             b.C(cmd::kPageSetup, "Page set up(&R)...", "ﾌﾟﾘﾝﾀの設定(&R)..."), b.Sep(),
                                             b.C(cmd::kOpen8hd, "Open 8hd file", "8ﾍｯﾀﾞｰﾌｧｲﾙを開く"),
                                             b.C(cmd::kSave8hd, "Save 8hd file", "8ﾍｯﾀﾞｰﾌｧｲﾙの保存"),
                                             b.C(cmd::kOpenTopography, "Open topography data", "地形ﾃﾞｰﾀのﾌｧｲﾙを開く"),
                                             b.Sep(), b.C(cmd::kExit, "Exit(&X)", "終了(&X)")});
}

// The "Show" items carry no check state here. The frame makes an action checkable from its command
// table entry and reads the mark from the session.
MenuNode ViewMenu(const Builder& b) {
  return b.Sub(b.T("View(&V)", "表示(&V)"), {b.C(cmd::kAxisConfiguration, "Axis configulation", "軸の設定"),
                                             b.C(cmd::kDispersionCurves, "Dispersion curves", "分散曲線の表示の設定"),
                                             b.Sep(), b.C(cmd::kShowPVelocity, "Show P-velocity", "P波速度を表示"),
                                             b.Sep(), b.C(cmd::kOpenNValue, "Open N-value file", "N値のﾌｧｲﾙを開く"),
                                             b.C(cmd::kShowNValue, "Show N-value", "N値を表示"), b.Sep(),
                                             b.C(cmd::kOpenPsResult, "Open PS result file", "PS検層の結果を開く"),
                                             b.C(cmd::kShowPsResult, "Show PS result", "PS検層結果を表示"), b.Sep(),
                                             b.C(cmd::kFitAxes, "Fit axes to data", "ﾃﾞｰﾀに合わせて軸を設定"),
                                             b.C(cmd::kPlotWindow, "Plot window", "ﾌﾟﾛｯﾄｳｨﾝﾄﾞｳ")});
}

MenuNode EditMenu(const Builder& b) {
  // Kept in a variable because the Japanese bar appends one more item before the submenu is copied
  // into Edit.
  MenuNode curves =
      b.Sub(b.T("Dispersion curves\t(&D)", "分散曲線\t(&D)"),
            {b.C(cmd::kDelete, "Delete", "切り取り"),
             b.C(cmd::kSmoothIndividualCurves, "Smoothing (individual curves)", "ｽﾑｰｼﾞﾝｸﾞ (個々の分散曲線)"),
             b.C(cmd::kMedianFilter, "Smoothing (2D median filter)", "ｽﾑｰｼﾞﾝｸﾞ（2Dﾐﾃﾞｨｱﾝﾌｨﾙﾀｰ）"),
             b.C(cmd::kSmoothMultipleCurves, "Smoothing (multil curves)", "ｽﾑｰｼﾞﾝｸﾞ (全ての分散曲線)"),
             b.C(cmd::kSetFrequencyBand, "Set min. and max. frequency", "周波数の最小・最大値を設定"),
             b.C(cmd::kBandEditor, "Set min. and max. frequency (by arrow key)",
                 "周波数の最小・最大値を設定(矢印ｷｰ)\t(&X)")});
  // Six items become seven in the Japanese bar; in the other bar a lookup of kResampling finds
  // nothing.
  if (b.japanese()) curves.children.push_back(b.C(cmd::kResampling, "Resampling(every other)"));
  return b.Sub(b.T("Edit(&E)", "編集(&E)"), {curves});
}

// Built by successive appends, since an item for the Japanese bar belongs in the middle and the
// order of the calls is the order on screen.
MenuNode VelocityModelMenu(const Builder& b) {
  MenuNode m = b.Sub(b.T("Velocity model(&M)", "速度構造ﾓﾃﾞﾙ(&M)"),
                     {b.C(cmd::kHorizontalSmoothing, "Horizontal smoothing(2D)", "水平方向に平滑化(2D)"),
                      b.C(cmd::kHorizontalAveraging, "Horizontal averaging(2D)", "水平方向に平均(2次元)")});
  // The Japanese text stands in the first parameter, which is enough as this item is made for the
  // Japanese bar alone. It lands between averaging and "Show all models".
  if (b.japanese()) m.children.push_back(b.C(cmd::kVerticalSmoothing, "上下方向に平滑化"));
  m.children.push_back(b.C(cmd::kShowAllModels, "Show all models", "全ての速度構造を表示"));
  m.children.push_back(b.Sep());
  m.children.push_back(b.C(cmd::kVpRelation, "VP and VS relationship", "P波速度とS波速度の関係"));
  m.children.push_back(b.C(cmd::kNvRelation, "N and VS relationship", "N値とS波速度の関係"));
  m.children.push_back(b.Sep());
  // Shared by both branches below, which differ in the submenu's title, in the ground class text
  // and in the travel time command that the Japanese bar adds.
  MenuNode seismic = b.Sub("Seismic interpretation", {b.C(cmd::kAmplification, "1D amplification"),
                                                      b.C(cmd::kAmplificationWaveform, "1D amplification (waveform)")});
  if (b.japanese()) {
    m.children.push_back(b.Sub("ｲﾝﾀｰﾌﾟﾘﾃｰｼｮﾝ", {seismic, b.C(cmd::kGroundClass, "地盤種別"),
                                                b.C(cmd::kTravelTime, "Calculating traveltime")}));
  } else {
    m.children.push_back(b.Sub("Interpretation", {seismic, b.C(cmd::kGroundClass, "Ground class")}));
  }
  m.children.push_back(b.Sub(b.T("Option", "ｵﾌﾟｼｮﾝ"), {b.C(cmd::kSmoothness, "Calculate smoothness")}));
  return m;
}

// Most entries under "etc." pass one text and so read the same in both bars. Wording is no key to
// a command: "Inversion (with N)" also appears in the 2D menu under another id.
MenuNode Masw1DMenu(const Builder& b) {
  return b.Sub(
      b.T("MASW(1D)(&O)", "1次元解析(&O)"),
      {b.C(cmd::kOpenCurve, "Open phase velocity curve file", "分散曲線のﾌｧｲﾙを開く(1次元)"),
       b.C(cmd::kSaveAnalysisResult, "Save analysis result", "分散曲線のﾌｧｲﾙを保存(１次元)"), b.Sep(),
       b.C(cmd::kInitialModel, "Initial model ", "初期ﾓﾃﾞﾙの作成"), b.C(cmd::kInversion, "Inversion", "ｲﾝﾊﾞｰｼﾞｮﾝ"),
       b.C(cmd::kNValueInversion, "Inversion (with N)", "N値を用いたｲﾝﾊﾞｰｼﾞｮﾝ"),
       b.C(cmd::kComparison, "Comparison", "理論分散曲線の計算"), b.C(cmd::kUncertainty, "Uncertainty", "不確かさ"),
       b.Sep(), b.C(cmd::kShowModel, "Show velocity model", "速度構造の表示"),
       b.C(cmd::kNValueComparison, "Comparison with N-value", "N値との相関"),
       b.C(cmd::kPsComparison, "Comparison with PS", "PS検層結果との相関"), b.Sep(),
       b.Sub(b.T("etc.", "その他"),
             {b.C(cmd::kOpenCurveOld, "Open phase velocity curve file(old)"),
              b.C(cmd::kOpenAnalysisResult, "Open analysis result"),
              b.C(cmd::kOpenAnalysisResultOld, "Open analysis result(old)"),
              b.C(cmd::kSaveDepthProfile, "Save depth profile"), b.C(cmd::kModeling1D, "Modeling(1D)", "ﾓﾃﾞﾘﾝｸﾞ(1D)"),
              b.C(cmd::kFiniteDifference, "Finite-difference calculation", "差分法を用いて理論波形を計算"),
              b.C(cmd::kSaveKorlasp, "Save results as KORLASP"), b.C(cmd::kGeneticAlgorithm, "Genetic Algorithm")})});
}

// Labels shared with the 1D menu, such as "Uncertainty", belong to separate 2D ids. The two
// commands that show the section are distinct as well: kShowSectionPlotter and kShowSection.
MenuNode Masw2DMenu(const Builder& b) {
  return b.Sub(
      b.T("MASW(2D)(&T)", "2次元解析(&T)"),
      {b.C(cmd::kOpenSection, "Open phase velocity curves as a Kelvotar file", "二次元の分散曲線(Kelvotarﾌｧｲﾙ)を開く"),
       b.C(cmd::kSaveSection, "Save phase velocity curves as a Kelvotar file", "二次元の分散曲線(Kelvotarﾌｧｲﾙ)を保存"),
       b.Sep(), b.C(cmd::kShowSectionPlotter, "Show 2D velocity model", "二次元速度構造の表示"),
       b.C(cmd::kShowSection, "Show 2D section in Tavrin", "二次元速度断面をTavrinで表示"),
       b.C(cmd::kShowAllCurves, "Show all curves", "全ての分散曲線を表示する"), b.Sep(),
       b.C(cmd::kInitialModel2D, "Initial model", "初期ﾓﾃﾞﾙ"),
       b.C(cmd::kJointInversion, "Inversion (2D:All data)", "ｲﾝﾊﾞｰｼﾞｮﾝ(全ての分散曲線)"),
       b.C(cmd::kNValueInversion2D, "Inversion (with N)", "N値を用いたｲﾝﾊﾞｰｼﾞｮﾝ"),
       b.C(cmd::kSectionRms, "Calculate RMS for all data", "全ての分散曲線に対するRMSｴﾗｰを表示"),
       b.C(cmd::kUncertainty2D, "Uncertainty", "不確かさ"), b.Sep(),
       b.Sub(b.T("Option", "その他"), {b.C(cmd::kInterpolation, "Initial model (interporation)", "初期ﾓﾃﾞﾙの補間"),
                                       b.C(cmd::kPerCurveInversion, "Inversion (2D)", "ｲﾝﾊﾞｰｼﾞｮﾝ(個々の分散曲線)")})});
}

MenuNode OptionMenu(const Builder& b) {
  // These texts have no Japanese form, so the submenu is identical in both bars.
  MenuNode layered =
      b.Sub("Layered model analysis",
            {b.C(cmd::kTheoreticalCurve, "Theoretical dispersion curve"),
             b.C(cmd::kMultiLayerInversion, "L.S.M. inversion (multi-layer)"),
             b.C(cmd::kMultiCurveInversion, "L.S.M. inversion (multi-layers, multi-curves)"),
             b.C(cmd::kGaVsH, "G.A. inversion (Vs and H)"), b.C(cmd::kLsmInversion, "L.S.M. inversion"),
             b.C(cmd::kTwoLayerAnalysis, "2 layer analysis"), b.C(cmd::kSelectModel, "Select model"),
             b.C(cmd::kPlotVelocityStructure, "Plot velocity structure"),
             b.C(cmd::kReadBestSolutions, "Read and plot best solutions"),
             b.C(cmd::kSaveBestSolutions, "Save best solutions"), b.Sub("Option", {b.C(cmd::kExample, "Example")})});
  MenuNode fft = b.Sub("FFT", {b.C(cmd::kForwardFft, "Forward FFT"), b.C(cmd::kInverseFft, "Inverse FFT"),
                               b.C(cmd::kComplexFrequency, "Complex frequency"),
                               b.C(cmd::kSaveFrequencyDomain, "Save frequency domain")});
  MenuNode m =
      b.Sub(b.T("Option", "ｵﾌﾟｼｮﾝ"),
            {b.C(cmd::kSetup, "Setup", "ｾｯﾃｨﾝｸﾞ"),
             b.C(cmd::kLocateSectionPlotter, "Set Stravel.exe location", "Stravel.exeを登録"), b.Sep(), layered});
  // The FFT group sits one level deeper in the Japanese bar, inside a submenu of its own. Lookups
  // by id search all levels and find it in either place.
  if (b.japanese())
    m.children.push_back(b.Sub("その他", {fft}));
  else
    m.children.push_back(fft);
  return m;
}

// Used for the non-Japanese bar only, which is why no item has a second text.
MenuNode OtherMenu(const Builder& b) {
  return b.Sub("Other", {b.Sub("Reflectivity", {b.C(cmd::kAcousticSurface, "Acoustic(Surface)"),
                                                b.C(cmd::kAcousticVerticalArray, "Acoustic(Vertical array)"),
                                                b.C(cmd::kMultiLayer, "Multi layer"), b.C(cmd::kImpedance, "Impedance"),
                                                b.C(cmd::kRecalculation, "Re-calculation")}),
                         NumberedGroup(b, "Wavenumber Integral", cmd::kWavenumberIntegral),
                         NumberedGroup(b, "Raytracing", cmd::kRaytracing), NumberedGroup(b, "FEM", cmd::kFem),
                         [&] {
                           // Built in a lambda so that the "Plane wave" group can be appended
                           // after the numbered items of its parent. Its own numbering starts
                           // again at 1.
                           MenuNode h = NumberedGroup(b, "Homogeneous model", cmd::kHomogeneousModel);
                           h.children.push_back(NumberedGroup(b, "Plane wave", cmd::kPlaneWave));
                           return h;
                         }(),
                         NumberedGroup(b, "TVSP", cmd::kTvsp), b.Sep(), b.C(cmd::kSourceWavelet, "Source wavelet"),
                         b.C(cmd::kComplex, "Complex"), b.C(cmd::kAttenuationBlanch, "Attenuation Blanch"),
                         b.C(cmd::kTest, "Test")});
}

// The menu title is translated, while both entries read the same in either language.
MenuNode HelpMenu(const Builder& b) {
  return b.Sub(b.T("Help(&H)", "ﾍﾙﾌﾟ(&H)"),
               {b.C(cmd::kHelp, "Help(&H)"), b.Sep(), b.C(cmd::kAbout, "Version inf.(Tavrin) (&A)...")});
}

// Visits a node before its children, so the ids come out in on-screen order. An id placed twice in
// the tree is listed twice.
void CollectIds(const std::vector<MenuNode>& nodes, std::vector<int>& out) {
  for (const auto& n : nodes) {
    // Submenus are passed over even when they have an id, as the recent files submenu does,
    // because that id is not a command.
    if (n.kind == MenuNode::Kind::Command) out.push_back(n.id);
    CollectIds(n.children, out);
  }
}

// Returns the first match in menu order. The pointer leads into the given vector and is valid only
// while that vector lives unchanged.
const MenuNode* FindNode(const std::vector<MenuNode>& nodes, int id) {
  for (const auto& n : nodes) {
    if (n.kind == MenuNode::Kind::Command && n.id == id) return &n;
    if (const MenuNode* c = FindNode(n.children, id)) return c;
  }
  return nullptr;
}

}  // namespace

std::vector<MenuNode> MenuBar(bool japanese) {
  const Builder b(japanese);
  // These seven menus are common to both languages. With Help at the end the Japanese bar has
  // eight entries, the other one nine.
  std::vector<MenuNode> bar{FileMenu(b),  ViewMenu(b),   EditMenu(b), VelocityModelMenu(b),
                            Masw1DMenu(b), Masw2DMenu(b), OptionMenu(b)};
  // Added before Help, so that Help stays last in both bars.
  if (!japanese) bar.push_back(OtherMenu(b));
  bar.push_back(HelpMenu(b));
  return bar;
}

// The recent file slots do not appear in the result: their submenu is empty in this model, and the
// frame adds those actions itself.
std::vector<int> MenuCommandIds(const std::vector<MenuNode>& bar) {
  std::vector<int> ids;
  CollectIds(bar, ids);
  return ids;
}

// Gives the raw text with its access key mark and tab, such as "Print(&P)..." followed by a tab
// and "Ctrl+P". It is a copy, so it may outlive the bar; an id that this bar lacks gives an empty
// string.
std::string MenuText(const std::vector<MenuNode>& bar, int id) {
  const MenuNode* n = FindNode(bar, id);
  return n ? n->text : std::string();
}

}  // namespace tavrin
