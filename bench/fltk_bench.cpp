// Real windows against the headless runtime and against plain FLTK code, in one run, on a private
// Xvfb:
//   - "P12$FAXFORM" prepared, opened, closed and released per second: headless (automation
//     backend) and FLTK (up to the first drawn frame); the ratio is the price of real windows;
//   - OPENwindow to the first drawn frame of "P12$FAXFORM" through the runtime, against the same
//     twenty widgets built directly in FLTK code and shown, with the same status line (the first
//     field's message) and in the same scheme; target: within 1.5 times. The private server runs
//     at 96 dpi (scale 1); ZOV_XVFB_DPI=192 measures both at scale 2.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Multiline_Input.H>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/faxform_fixture.h"
#include "runtime/ui/fltk/fltk.h"
#include "runtime/window/runtime.h"
#include "tests/gui/xvfb.h"
#include "zov/ui.h"
#include "zov/zov.h"
// Last: it brings in Xlib, whose Window is not the runtime's.
#include <FL/fl_draw.H>

namespace {

using namespace zovrt;
using zovbench::FaxForm;
using zovrt::Window;

constexpr double kTargetRatio = 1.5;

void noAnswer(zov_ui *, void *) {}

// Pumps FLTK until a frame more than `before` has been drawn. Fl::wait() handles the expose
// event; the drawing itself happens at the next flush, which is asked for at once.
template <class Drawn>
void pumpUntil(Drawn drawn) {
  while (!drawn()) {
    Fl::wait(0.05);
    Fl::flush();
  }
}
void untilDrawn(uint64_t before) {
  pumpUntil([before] { return fltk::framesDrawn() != before; });
}

void BM_OpenClose_Headless(benchmark::State &state) {
  zov_ui_drive(noAnswer, nullptr);
  FaxForm f;
  for (auto _ : state) {
    Window *w = f.prepare();
    OPENwindow(w);
    CLOSEwindow(w);
    freewindow(w);
  }
  zov_ui_drive(nullptr, nullptr);
  state.SetItemsProcessed(state.iterations());
}

void BM_OpenClose_Fltk(benchmark::State &state) {
  zov_ui_drive(nullptr, nullptr);
  FaxForm f;
  for (auto _ : state) {
    Window *w = f.prepare();
    uint64_t before = fltk::framesDrawn();
    OPENwindow(w);
    untilDrawn(before);
    CLOSEwindow(w);
    freewindow(w);
  }
  Fl::wait(0);
  state.SetItemsProcessed(state.iterations());
}

// The first frame only: preparing and releasing are outside the timing.
void BM_FirstFrame_Runtime(benchmark::State &state) {
  zov_ui_drive(nullptr, nullptr);
  FaxForm f;
  for (auto _ : state) {
    state.PauseTiming();
    Window *w = f.prepare();
    state.ResumeTiming();
    uint64_t before = fltk::framesDrawn();
    OPENwindow(w);
    untilDrawn(before);
    state.PauseTiming();
    CLOSEwindow(w);
    freewindow(w);
    Fl::wait(0);
    state.ResumeTiming();
  }
}

// The same window written directly in FLTK: the twenty widgets at the pixel places the backend
// gives them with an 8-point font (1.5 by 1.625 pixels per dialog unit at scale 1, times the
// scale), the same texts, and the status line below them.
class CountingWindow : public Fl_Double_Window {
 public:
  CountingWindow(int w, int h) : Fl_Double_Window(w, h) {}
  void draw() override {
    Fl_Double_Window::draw();
    ++frames;
  }
  uint64_t frames = 0;
};

double g_scale = 1.0;  // the backend's scale, read from its first window
int px(int du) { return int(du * 1.5 * g_scale + 0.5); }
int py(int du) { return int(du * 1.625 * g_scale + 0.5); }

// The window font as the backend draws it: Helvetica at 11 pixels (times the scale), plain and bold.
constexpr Fl_Font kFace = FL_FREE_FONT;
Fl_Fontsize g_size = 11;

CountingWindow *directFaxForm() {
  static const bool registered = [] {  // once: naming a face again drops FLTK's loaded fonts
    Fl::set_font(kFace, " Helvetica");
    Fl::set_font(kFace + FL_BOLD, "BHelvetica");
    return true;
  }();
  (void)registered;
  fl_font(kFace, g_size);
  const int status_h = fl_height() + 2 * std::max(2, int(2 * g_scale + 0.5));
  auto *w = new CountingWindow(px(209), py(204) + status_h);
  w->label("Fax Form");
  auto frame = [](int x, int y, int ww, int hh) { (new Fl_Box(px(x), py(y), px(ww), py(hh)))->box(FL_ENGRAVED_FRAME); };
  auto prompt = [](int x, int y, const char *t) {
    auto *b = new Fl_Box(px(x), py(y), px(44), py(10), t);
    b->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
  };
  auto entry = [](int x, int y, const char *v) {
    auto *e = new Fl_Input(px(x), py(y), px(130), py(10));
    e->value(v);
    e->textfont(kFace);
    e->textsize(g_size);
  };
  frame(5, 5, 200, 62);
  frame(5, 66, 200, 111);
  prompt(14, 12, "From:");
  entry(64, 12, "Sample text");
  prompt(14, 26, "&To:");
  entry(64, 25, "Sample text");
  prompt(14, 38, "Business:");
  entry(64, 38, "Sample text");
  prompt(14, 51, "&Fax #:");
  entry(64, 51, "Sample text");
  (new Fl_Check_Button(px(63), py(71), px(110), py(10), " Include a fax cover sheet? "))->value(1);
  prompt(13, 86, "Cover Sheet:");
  auto *list = new Fl_Choice(px(63), py(84), px(130), py(10));
  list->textfont(kFace);
  list->textsize(g_size);
  list->add("Company standard");
  list->add("Legal notice");
  list->value(0);
  prompt(13, 97, "Note:");
  entry(63, 97, "Sample text");
  prompt(13, 110, "Comments:");
  new Fl_Multiline_Input(px(63), py(110), px(130), py(60));
  auto *high = new Fl_Check_Button(px(5), py(186), px(70), py(10), " High Priority ! ");
  high->labelfont(kFace + FL_BOLD);
  high->labelcolor(fl_rgb_color(128, 0, 0));
  new Fl_Button(px(112), py(184), px(44), py(14), "OK");
  new Fl_Button(px(160), py(184), px(44), py(14), "Cancel");
  auto *status = new Fl_Box(0, py(204), px(209), status_h, " Your name or company name");
  status->box(FL_THIN_DOWN_BOX);
  status->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  w->end();
  for (int i = 0; i < w->children(); ++i) {
    Fl_Widget *c = w->child(i);
    c->labelsize(g_size);
    if (c->labelfont() == FL_HELVETICA) c->labelfont(kFace);
  }
  w->set_modal();
  return w;
}

void BM_FirstFrame_DirectFltk(benchmark::State &state) {
  // Building the widgets is timed too: OPENwindow builds them in the runtime.
  for (auto _ : state) {
    CountingWindow *w = directFaxForm();
    w->show();
    pumpUntil([w] { return w->frames != 0; });
    state.PauseTiming();
    w->hide();
    delete w;
    Fl::wait(0);
    state.ResumeTiming();
  }
}

// Resident memory of the process, in KiB.
long residentKiB() {
  long pages = 0, resident = 0;
  if (FILE *f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// 1,000 FLTK open/close cycles of each of the six windows, after a warm-up: the growth of
// resident memory (FLTK and X keep caches of fonts and pictures, filled by the warm-up).
void memoryFigures() {
  zov_ui_drive(nullptr, nullptr);
  static char desc[200], text[30];
  static unsigned char b1, b2, b3, b4;
  static const zov_field fields[1] = {{"ROW:TEXT", ZOV_STRING, 30, 0}};
  static const zov_type layout = {30, 1, fields};
  static Queue rows(&layout, text);
  static FaxForm fax;
  auto dlg1 = [] { return pwopen(kModule, "P2$DLG1", {bindText(desc, 200), bindQueue(rows), bindByte(&b1)}); };
  auto dlg2 = [] {
    return pwopen(kModule, "P4$DLG2",
                  {bindText(desc, 200), bindQueue(rows), bindByte(&b1), bindByte(&b2), bindByte(&b3), bindByte(&b4)});
  };
  auto cover = [] { return pwopen(kModule, "P7$CVRSELEWINDOW", {bindQueue(rows)}); };
  auto form = [] { return fax.prepare(); };
  auto warning = [] { return pwopen(kModule, "P15$PURGEWARNING", {}); };
  auto called = [] { return pwopen(kModule, "P16$PURGECALLED", {}); };
  std::pair<const char *, Window *(*)()> windows[] = {{"P2$DLG1", dlg1},         {"P4$DLG2", dlg2},
                                                      {"P7$CVRSELEWINDOW", cover}, {"P12$FAXFORM", form},
                                                      {"P15$PURGEWARNING", warning}, {"P16$PURGECALLED", called}};
  for (auto [name, prepare] : windows) {
    auto cycles = [prepare = prepare](int n) {
      for (int i = 0; i < n; ++i) {
        Window *w = prepare();
        if (w == nullptr) return;
        uint64_t before = fltk::framesDrawn();
        OPENwindow(w);
        untilDrawn(before);
        CLOSEwindow(w);
        freewindow(w);
      }
      Fl::wait(0);
    };
    cycles(100);
    long before = residentKiB();
    cycles(1000);
    std::printf("%s: 1000 FLTK open/close cycles, resident memory %ld KiB -> %ld KiB (%+ld KiB)\n", name, before,
                residentKiB(), residentKiB() - before);
  }
}

// Keeps each benchmark's time per iteration, so that main can print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns;
  void ReportRuns(const std::vector<Run> &runs) override {
    // Wall-clock time (drawing happens in the X server as much as in this process), the median
    // of the repetitions: a shared machine makes single runs noisy.
    for (const Run &r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        ns[r.run_name.function_name] = r.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char **argv) {
  // The module's windows come with libzov: refer to it so that the linker keeps it.
  volatile auto keep = &PURGEALLWARNING;
  (void)keep;
  benchmark::Initialize(&argc, argv);
  zovtest::Xvfb &x = zovtest::Xvfb::instance();
  auto repeated = [](benchmark::internal::Benchmark *b) { b->Repetitions(5)->ReportAggregatesOnly(true); };
  repeated(benchmark::RegisterBenchmark("OpenClose/Headless", BM_OpenClose_Headless));
  if (x.ok()) {
    repeated(benchmark::RegisterBenchmark("OpenClose/Fltk", BM_OpenClose_Fltk));
    repeated(benchmark::RegisterBenchmark("FirstFrame/Runtime", BM_FirstFrame_Runtime));
    repeated(benchmark::RegisterBenchmark("FirstFrame/DirectFltk", BM_FirstFrame_DirectFltk));
  } else {
    std::printf("%s: only the headless figures are measured\n", x.why().c_str());
  }
  if (x.ok()) {
    // One window through the runtime first: the display is opened with the scheme and the scale
    // in place, and the baseline is built at the same scale.
    zov_ui_drive(nullptr, nullptr);
    FaxForm f;
    zovrt::Window *w = f.prepare();
    uint64_t before = fltk::framesDrawn();
    OPENwindow(w);
    untilDrawn(before);
    CLOSEwindow(w);
    freewindow(w);
    g_scale = fltk::windowScale();
    g_size = Fl_Fontsize(11 * g_scale + 0.5);
    std::printf("scheme %s, scale %.2f\n", Fl::scheme() ? Fl::scheme() : "none", g_scale);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto per_second = [&](const char *name) {
    auto it = reporter.ns.find(name);
    return it == reporter.ns.end() ? 0.0 : 1e9 / it->second;
  };
  std::printf("P12$FAXFORM opened and closed: headless %.0f/s", per_second("OpenClose/Headless"));
  if (!x.ok()) {
    std::printf("\n");
    return 0;
  }
  double headless = per_second("OpenClose/Headless"), real = per_second("OpenClose/Fltk");
  std::printf(", FLTK to the first frame %.0f/s, ratio %.1f\n", real, real > 0 ? headless / real : 0.0);
  memoryFigures();
  double runtime = reporter.ns["FirstFrame/Runtime"], direct = reporter.ns["FirstFrame/DirectFltk"];
  double ratio = direct > 0 ? runtime / direct : 0;
  std::printf("OPENwindow to first frame: runtime %.0f us, direct FLTK %.0f us, ratio %.2f (at most %.1f) %s\n",
              runtime / 1000, direct / 1000, ratio, kTargetRatio, ratio <= kTargetRatio ? "ok" : "TOO SLOW");
  return ratio <= kTargetRatio ? 0 : 1;
}
