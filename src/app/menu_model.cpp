#include "app/menu_model.h"

#include <initializer_list>

namespace tavrin {

namespace {

class Builder {
 public:
  explicit Builder(bool japanese) : ja_(japanese) {}

  // A text in both languages; an empty Japanese text means the same text.
  std::string T(const char* en, const char* ja = "") const {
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
    n.children = children;
    return n;
  }
  static MenuNode Sep() {
    MenuNode n;
    n.kind = MenuNode::Kind::Separator;
    return n;
  }
  bool japanese() const { return ja_; }

 private:
  bool ja_;
};

// Items of the numerical experiments that have ids but no texts of their own get numbered names
// within their group.
MenuNode NumberedGroup(const Builder& b, const char* group, std::initializer_list<int> ids) {
  MenuNode sub = b.Sub(group, {});
  int n = 1;
  for (int id : ids) {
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
  recent.id = kRecentFilesMenu;
  return b.Sub(b.T("File(&F)", "ﾌｧｲﾙ(&F)"),
               {b.C(57601, "Open(&O)...\tCtrl+O", "開く(&O)...\tCtrl+O"), recent, b.Sep(),
                b.C(57607, "Print(&P)...\tCtrl+P", "印刷(&P)...\tCtrl+P"),
                b.C(57609, "Print preview(&V)", "印刷ﾌﾟﾚﾋﾞｭｰ(&V)"),
                b.C(57606, "Page set up(&R)...", "ﾌﾟﾘﾝﾀの設定(&R)..."), b.Sep(),
                b.C(32817, "Open 8hd file", "8ﾍｯﾀﾞｰﾌｧｲﾙを開く"),
                b.C(32835, "Save 8hd file", "8ﾍｯﾀﾞｰﾌｧｲﾙの保存"),
                b.C(32875, "Open topography data", "地形ﾃﾞｰﾀのﾌｧｲﾙを開く"), b.Sep(),
                b.C(57665, "Exit(&X)", "終了(&X)")});
}

MenuNode ViewMenu(const Builder& b) {
  return b.Sub(b.T("View(&V)", "表示(&V)"),
               {b.C(32841, "Axis configulation", "軸の設定"),
                b.C(32870, "Dispersion curves", "分散曲線の表示の設定"), b.Sep(),
                b.C(32861, "Show P-velocity", "P波速度を表示"), b.Sep(),
                b.C(32858, "Open N-value file", "N値のﾌｧｲﾙを開く"),
                b.C(32860, "Show N-value", "N値を表示"), b.Sep(),
                b.C(32863, "Open PS result file", "PS検層の結果を開く"),
                b.C(32862, "Show PS result", "PS検層結果を表示"), b.Sep(),
                b.C(32910, "Fit axes to data", "ﾃﾞｰﾀに合わせて軸を設定"),
                b.C(32912, "Plot window", "ﾌﾟﾛｯﾄｳｨﾝﾄﾞｳ")});
}

MenuNode EditMenu(const Builder& b) {
  MenuNode curves = b.Sub(
      b.T("Dispersion curves\t(&D)", "分散曲線\t(&D)"),
      {b.C(32871, "Delete", "切り取り"),
       b.C(32889, "Smoothing (individual curves)", "ｽﾑｰｼﾞﾝｸﾞ (個々の分散曲線)"),
       b.C(32907, "Smoothing (2D median filter)", "ｽﾑｰｼﾞﾝｸﾞ（2Dﾐﾃﾞｨｱﾝﾌｨﾙﾀｰ）"),
       b.C(32890, "Smoothing (multil curves)", "ｽﾑｰｼﾞﾝｸﾞ (全ての分散曲線)"),
       b.C(32891, "Set min. and max. frequency", "周波数の最小・最大値を設定"),
       b.C(32896, "Set min. and max. frequency (by arrow key)",
           "周波数の最小・最大値を設定(矢印ｷｰ)\t(&X)")});
  if (b.japanese()) curves.children.push_back(b.C(32901, "Resampling(every other)"));
  return b.Sub(b.T("Edit(&E)", "編集(&E)"), {curves});
}

MenuNode VelocityModelMenu(const Builder& b) {
  MenuNode m = b.Sub(b.T("Velocity model(&M)", "速度構造ﾓﾃﾞﾙ(&M)"),
                     {b.C(32895, "Horizontal smoothing(2D)", "水平方向に平滑化(2D)"),
                      b.C(32894, "Horizontal averaging(2D)", "水平方向に平均(2次元)")});
  if (b.japanese()) m.children.push_back(b.C(32904, "上下方向に平滑化"));
  m.children.push_back(b.C(32903, "Show all models", "全ての速度構造を表示"));
  m.children.push_back(b.Sep());
  m.children.push_back(b.C(32865, "VP and VS relationship", "P波速度とS波速度の関係"));
  m.children.push_back(b.C(32877, "N and VS relationship", "N値とS波速度の関係"));
  m.children.push_back(b.Sep());
  MenuNode seismic = b.Sub("Seismic interpretation",
                           {b.C(32883, "1D amplification"), b.C(32884, "1D amplification (waveform)")});
  if (b.japanese()) {
    m.children.push_back(b.Sub("ｲﾝﾀｰﾌﾟﾘﾃｰｼｮﾝ", {seismic, b.C(32898, "地盤種別"),
                                                   b.C(32902, "Calculating traveltime")}));
  } else {
    m.children.push_back(b.Sub("Interpretation", {seismic, b.C(32898, "Ground class")}));
  }
  m.children.push_back(b.Sub(b.T("Option", "ｵﾌﾟｼｮﾝ"), {b.C(32874, "Calculate smoothness")}));
  return m;
}

MenuNode Masw1DMenu(const Builder& b) {
  return b.Sub(
      b.T("MASW(1D)(&O)", "1次元解析(&O)"),
      {b.C(32892, "Open phase velocity curve file", "分散曲線のﾌｧｲﾙを開く(1次元)"),
       b.C(32853, "Save analysis result", "分散曲線のﾌｧｲﾙを保存(１次元)"), b.Sep(),
       b.C(32838, "Initial model ", "初期ﾓﾃﾞﾙの作成"), b.C(32839, "Inversion", "ｲﾝﾊﾞｰｼﾞｮﾝ"),
       b.C(32878, "Inversion (with N)", "N値を用いたｲﾝﾊﾞｰｼﾞｮﾝ"),
       b.C(32840, "Comparison", "理論分散曲線の計算"),
       b.C(32913, "Uncertainty", "不確かさ"), b.Sep(),
       b.C(32842, "Show velocity model", "速度構造の表示"),
       b.C(32859, "Comparison with N-value", "N値との相関"),
       b.C(32864, "Comparison with PS", "PS検層結果との相関"), b.Sep(),
       b.Sub(b.T("etc.", "その他"),
             {b.C(32837, "Open phase velocity curve file(old)"), b.C(32893, "Open analysis result"),
              b.C(32852, "Open analysis result(old)"), b.C(32854, "Save depth profile"),
              b.C(32857, "Modeling(1D)", "ﾓﾃﾞﾘﾝｸﾞ(1D)"),
              b.C(32855, "Finite-difference calculation", "差分法を用いて理論波形を計算"),
              b.C(32906, "Save results as KORLASP"), b.C(32825, "Genetic Algorithm")})});
}

MenuNode Masw2DMenu(const Builder& b) {
  return b.Sub(
      b.T("MASW(2D)(&T)", "2次元解析(&T)"),
      {b.C(32844, "Open phase velocity curves as a Kelvotar file",
           "二次元の分散曲線(Kelvotarﾌｧｲﾙ)を開く"),
       b.C(32846, "Save phase velocity curves as a Kelvotar file",
           "二次元の分散曲線(Kelvotarﾌｧｲﾙ)を保存"),
       b.Sep(), b.C(32843, "Show 2D velocity model", "二次元速度構造の表示"),
       b.C(32911, "Show 2D section in Tavrin", "二次元速度断面をTavrinで表示"),
       b.C(32866, "Show all curves", "全ての分散曲線を表示する"), b.Sep(),
       b.C(32845, "Initial model", "初期ﾓﾃﾞﾙ"),
       b.C(32872, "Inversion (2D:All data)", "ｲﾝﾊﾞｰｼﾞｮﾝ(全ての分散曲線)"),
       b.C(32888, "Inversion (with N)", "N値を用いたｲﾝﾊﾞｰｼﾞｮﾝ"),
       b.C(32873, "Calculate RMS for all data", "全ての分散曲線に対するRMSｴﾗｰを表示"),
       b.C(32914, "Uncertainty", "不確かさ"), b.Sep(),
       b.Sub(b.T("Option", "その他"),
             {b.C(32879, "Initial model (interporation)", "初期ﾓﾃﾞﾙの補間"),
              b.C(32849, "Inversion (2D)", "ｲﾝﾊﾞｰｼﾞｮﾝ(個々の分散曲線)")})});
}

MenuNode OptionMenu(const Builder& b) {
  MenuNode layered = b.Sub(
      "Layered model analysis",
      {b.C(32822, "Theoretical dispersion curve"), b.C(32899, "L.S.M. inversion (multi-layer)"),
       b.C(32900, "L.S.M. inversion (multi-layers, multi-curves)"),
       b.C(32826, "G.A. inversion (Vs and H)"), b.C(32827, "L.S.M. inversion"),
       b.C(32851, "2 layer analysis"), b.C(32830, "Select model"),
       b.C(32828, "Plot velocity structure"), b.C(32829, "Read and plot best solutions"),
       b.C(32831, "Save best solutions"), b.Sub("Option", {b.C(32824, "Example")})});
  MenuNode fft = b.Sub("FFT", {b.C(32787, "Forward FFT"), b.C(32778, "Inverse FFT"),
                               b.C(32797, "Complex frequency"), b.C(32788, "Save frequency domain")});
  MenuNode m = b.Sub(b.T("Option", "ｵﾌﾟｼｮﾝ"),
                     {b.C(32876, "Setup", "ｾｯﾃｨﾝｸﾞ"), b.C(32850, "Set Stravel.exe location",
                                                          "Stravel.exeを登録"),
                      b.Sep(), layered});
  if (b.japanese())
    m.children.push_back(b.Sub("その他", {fft}));
  else
    m.children.push_back(fft);
  return m;
}

MenuNode OtherMenu(const Builder& b) {
  return b.Sub(
      "Other",
      {b.Sub("Reflectivity", {b.C(32803, "Acoustic(Surface)"), b.C(32801, "Acoustic(Vertical array)"),
                              b.C(32804, "Multi layer"), b.C(32805, "Impedance"),
                              b.C(32806, "Re-calculation")}),
       NumberedGroup(b, "Wavenumber Integral", {32779, 32798, 32802, 32789}),
       NumberedGroup(b, "Raytracing", {32799, 32800, 32808, 32832, 32833}),
       NumberedGroup(b, "FEM", {32834}),
       [&] {
         MenuNode h = NumberedGroup(b, "Homogeneous model",
                                    {32772, 32796, 32818, 32771, 32819, 32773, 32775, 32776,
                                     32794, 32777, 32790, 32791, 32792});
         h.children.push_back(NumberedGroup(b, "Plane wave", {32774, 32795}));
         return h;
       }(),
       NumberedGroup(b, "TVSP",
                     {32809, 32815, 32816, 32810, 32814, 32811, 32812, 32813, 32821, 32836}),
       b.Sep(), b.C(32786, "Source wavelet"), b.C(32793, "Complex"),
       b.C(32820, "Attenuation Blanch"), b.C(32823, "Test")});
}

MenuNode HelpMenu(const Builder& b) {
  return b.Sub(b.T("Help(&H)", "ﾍﾙﾌﾟ(&H)"),
               {b.C(57667, "Help(&H)"), b.Sep(), b.C(57664, "Version inf.(Tavrin) (&A)...")});
}

void CollectIds(const std::vector<MenuNode>& nodes, std::vector<int>& out) {
  for (const auto& n : nodes) {
    if (n.kind == MenuNode::Kind::Command) out.push_back(n.id);
    CollectIds(n.children, out);
  }
}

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
  std::vector<MenuNode> bar{FileMenu(b),  ViewMenu(b),   EditMenu(b), VelocityModelMenu(b),
                            Masw1DMenu(b), Masw2DMenu(b), OptionMenu(b)};
  if (!japanese) bar.push_back(OtherMenu(b));
  bar.push_back(HelpMenu(b));
  return bar;
}

std::vector<int> MenuCommandIds(const std::vector<MenuNode>& bar) {
  std::vector<int> ids;
  CollectIds(bar, ids);
  return ids;
}

std::string MenuText(const std::vector<MenuNode>& bar, int id) {
  const MenuNode* n = FindNode(bar, id);
  return n ? n->text : std::string();
}

}  // namespace tavrin
