// maker_start_bench MODE BASE_FOLDER: starts the toolkit and either the whole maker window
// (MODE "maker") or a bare frame with one movie host (MODE "floor") on BASE_FOLDER, whose editing
// movie raises an FSCommand as soon as it has loaded. At that first FSCommand it prints the wall
// clock in nanoseconds and the proportional memory (PSS, kB) of this process and its web
// processes, then quits. maker_start_bench.sh measures from just before the process starts.
#include <dirent.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "Kovidesk/ui/MainFrame.h"
#include "moviehost/ShockwaveFlash.h"

namespace {

long PssOf(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  long value = 0;
  while (rollup >> key) {
    if (key == "Pss:") {
      rollup >> value;
      return value;
    }
    rollup.ignore(1 << 16, '\n');
  }
  return 0;
}

pid_t ParentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(line.substr(close + 2));
  char state;
  pid_t parent = 0;
  rest >> state >> parent;
  return parent;
}

// This process and every process below it (the web engine's processes).
long TreePss() {
  const pid_t self = getpid();
  long total = PssOf(self);
  DIR* proc = opendir("/proc");
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(atoi(entry->d_name));
    if (pid <= 0 || pid == self) continue;
    for (pid_t up = ParentOf(pid); up > 1; up = ParentOf(up)) {
      if (up == self) {
        total += PssOf(pid);
        break;
      }
    }
  }
  closedir(proc);
  return total;
}

class FirstFSCommand : public wxEventFilter {
 public:
  FirstFSCommand() { wxEvtHandler::AddFilter(this); }
  ~FirstFSCommand() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == kovi::EVT_KOVI_FSCOMMAND && !m_bSeen) {
      m_bSeen = true;
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      std::printf("%lld %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                  TreePss());
      std::fflush(stdout);
      wxTheApp->CallAfter([] { _exit(0); });
    }
    return Event_Skip;
  }

 private:
  bool m_bSeen = false;
};

class BenchApp : public wxApp {
 public:
  bool OnInit() override {
    if (argc < 3) return false;
    const std::string mode = argv[1].utf8_string();
    const kovi::AppPaths paths(argv[2].utf8_string());
    kovi::CShockwaveFlash::SetResourcesFolder(paths.ResourcesFolder());
    if (mode == "maker") {
      auto* frame = new kovi::ui::CMainFrame(paths, {});
      frame->Show();
    } else {
      auto* frame = new wxFrame(nullptr, wxID_ANY, "floor", wxPoint(0, 0), wxSize(1024, 712));
      auto* flash = new kovi::CShockwaveFlash(frame, 130);
      auto* sizer = new wxBoxSizer(wxVERTICAL);
      sizer->Add(flash, 1, wxEXPAND);
      frame->SetSizer(sizer);
      frame->Show();
      flash->Movie(paths.EditingMovie());
    }
    return true;
  }

 private:
  FirstFSCommand m_filter;
};

}  // namespace

wxIMPLEMENT_APP(BenchApp);
