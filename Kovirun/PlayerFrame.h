// The player's window: the skinned player frame (close and minimise only, fixed size, caption
// from the executable's name) with one movie host playing the movie of the executable's own
// ".rsrc" against the magazine appended to it. Of the movie's FSCommands only "openUrl" does
// something: a web or mail address opens in the system browser. When a file of the magazine turns
// out damaged, or the magazine itself is (see MagazineNotice.h), the movie is told once (variable
// kNoticeVariable) what to show, in the reader's language.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kovirun/PayloadMovieSource.h"
#include "Kovirun/PayloadTable.h"
#include "moviehost/ShockwaveFlash.h"
#include "platform/MappedFile.h"
#include "skin/ZOdivoZirov.h"

namespace kovi {

class CPlayerFrame : public ZOdivoZirov {
 public:
  static constexpr int kWidth = 809, kHeight = 618;
  static constexpr int kMovieWidth = 802, kMovieHeight = 587;
  static constexpr const char* kNoticeVariable = "koviNotice";

  // executable: the published magazine (or the bare player). movieOverride replaces the movie
  // of its ".rsrc" (tests bring movies of their own).
  explicit CPlayerFrame(const std::string& executable,
                        std::optional<std::string> movieOverride = std::nullopt);
  ~CPlayerFrame() override;

  const CPayloadTable& Payload() const { return m_payload; }
  CShockwaveFlash* Flash() const { return m_pFlash; }
  int FocusMoves() const { return m_nFocusMoves; }
  // True once the movie has been told that the magazine is damaged; what it was told (translated).
  bool ToldDamaged() const { return m_bDamageTold; }
  const std::string& Notice() const { return m_strNotice; }
  // What opens an address in the system browser (tests watch it instead).
  void SetAddressOpener(std::function<void(const std::string&)> open) {
    m_openAddress = std::move(open);
  }

 private:
  platform::MappedFile m_image;  // the executable, for its movie and icon
  CPayloadTable m_payload;
  std::string m_movieOverride;
  std::shared_ptr<CPayloadMovieSource> m_source;
  CShockwaveFlash* m_pFlash = nullptr;
  int m_nFocusMoves = 0;
  bool m_bDamaged = false;     // a damaged file was found, or the magazine is damaged
  std::string m_strNotice;     // what the movie is told then
  bool m_bDamageTold = false;  // and the movie has been told
  void TellDamage();
  std::function<void(const std::string&)> m_openAddress;
};

}  // namespace kovi
