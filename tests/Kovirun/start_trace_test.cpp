// The player's start trace: one line for the first answered request and one for the first
// answered file of the magazine, requests that find nothing not counted, answers unchanged.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Kovirun/StartTrace.h"

namespace kovi {
namespace {

constexpr char kMovie[] = "kovi-player://magazine/";

class FakeSource final : public IMovieSource {
 public:
  SchemeResponse Serve(const SchemeRequest& request) override {
    SchemeResponse response;
    auto found = m_status.find(request.url);
    response.status = found == m_status.end() ? 404 : found->second;
    return response;
  }
  std::map<std::string, int> m_status{{kMovie, 200},
                                      {"kovi-player://magazine/koviInfo.xml", 200},
                                      {"kovi-player://magazine/videos/clip.flv", 206},
                                      {"kovi-player://magazine/pictureLib/a.jpg", 200}};
};

// What one request prints to standard error, and the status it was answered with.
std::pair<std::string, int> Ask(CStartTraceSource& source, const std::string& url) {
  testing::internal::CaptureStderr();
  int status = source.Serve({url}).status;
  return {testing::internal::GetCapturedStderr(), status};
}

TEST(StartTraceTest, TracesTheFirstAnswerAndTheFirstFileOnce) {
  CStartTraceSource source(std::make_shared<FakeSource>(), kMovie);
  struct Step {
    const char* url;
    int status;
    const char* printed;  // the marks printed, in order, space separated; "" for none
  } steps[] = {
      {"kovi-player://magazine/missing.xml", 404, ""},  // nothing answered yet
      {kMovie, 200, "first-request"},
      {kMovie, 200, ""},  // the movie again is not a file
      {"kovi-player://magazine/koviInfo.xml", 200, "first-file"},
      {"kovi-player://magazine/pictureLib/a.jpg", 200, ""},
      {"kovi-player://magazine/videos/clip.flv", 206, ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.url);
    auto [printed, status] = Ask(source, step.url);
    EXPECT_EQ(status, step.status);
    std::string marks;
    size_t at = 0;
    while ((at = printed.find("kovirun-trace ", at)) != std::string::npos) {
      // "kovirun-trace <ns> <mark> <url>"
      size_t markStart = printed.find(' ', at + 14) + 1;
      size_t markEnd = printed.find(' ', markStart);
      if (!marks.empty()) marks += ' ';
      marks += printed.substr(markStart, markEnd - markStart);
      EXPECT_EQ(printed.substr(markEnd + 1, printed.find('\n', markEnd) - markEnd - 1), step.url);
      at = markEnd;
    }
    EXPECT_EQ(marks, step.printed);
  }
}

TEST(StartTraceTest, AFileAnsweredFirstIsBothMarks) {
  CStartTraceSource source(std::make_shared<FakeSource>(), kMovie);
  auto [printed, status] = Ask(source, "kovi-player://magazine/koviInfo.xml");
  EXPECT_NE(printed.find(" first-request kovi-player://magazine/koviInfo.xml\n"),
            std::string::npos);
  EXPECT_NE(printed.find(" first-file kovi-player://magazine/koviInfo.xml\n"), std::string::npos);
}

}  // namespace
}  // namespace kovi
