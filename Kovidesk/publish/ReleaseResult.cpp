/*
 * Turns a release's error code into the translated text for the author, with the path or name
 * concerned added for some errors. Success and a cancelled release both give an empty string, so
 * the text alone cannot tell them apart.
 */
#include "Kovidesk/publish/ReleaseResult.h"

#include "language/PrintableText.h"
#include "language/TextMarker.h"

namespace kovi {

std::string ReleaseErrorMessage(const ReleaseResult& result) {
  // The detail goes on a line of its own; an empty one leaves no stray line break.
  auto withDetail = [&](std::string text) {
    if (!result.detail.empty()) text += "\n" + result.detail;
    return text;
  };
  switch (result.error) {
    case ReleaseError::None:
      return {};
    case ReleaseError::StubMissing:
      return withDetail(Tr(N_("播放器文件丢失，无法发布杂志！")));
    case ReleaseError::StubMalformed:
      return withDetail(Tr(N_("播放器文件已损坏，无法发布杂志！")));
    case ReleaseError::IconUnreadable:
      return withDetail(Tr(N_("无法读取图标文件，请选择正确的图标文件！")));
    case ReleaseError::TooLarge:
      return Tr(N_("杂志内容超过2GB，无法发布！"));
    case ReleaseError::NameTooLong:
      return withDetail(Tr(N_("文件名超过255个字节，无法发布：")));
    case ReleaseError::NameHasControls:
      // This name holds control characters, so it goes through Printable instead of withDetail.
      return Tr(N_("文件名中有控制字符，无法发布（请在素材库中给这个文件改名）：")) + "\n" +
             Printable(result.detail);
    case ReleaseError::WriteFailed:
      // Failure() keeps errno for WriteFailed alone, so systemError is tested only here.
      if (result.systemError == ENOSPC || result.systemError == EDQUOT)
        return withDetail(Tr(N_("磁盘已满，无法写入杂志文件，发布失败（写了一半的文件已删除）：")));
      return withDetail(Tr(N_("无法写入杂志文件，发布失败！")));
    case ReleaseError::NotStaged:
      return withDetail(Tr(N_("杂志没有发布：")));
    case ReleaseError::TargetBusy:
      return withDetail(Tr(N_("另一个发布正在写同一个杂志文件，请等它结束后再发布：")));
    case ReleaseError::Cancelled:
      return {};  // the author's own choice needs no message
  }
  return {};
}

}  // namespace kovi
