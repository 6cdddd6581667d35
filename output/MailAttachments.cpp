/*
 * Creates the work folder's mail-attachment subfolder and clears it of aged files. Every
 * filesystem call takes an error_code, so failures are passed over and never thrown.
 */
#include "output/MailAttachments.h"

#include <system_error>

#include "util/FileTools.h"

namespace capyra {

namespace fs = std::filesystem;

std::string EnsureMailFolder(const std::string& workFolder) {
  const std::string folder = AddTrailingBackslash(workFolder) + kMailFolderName;
  std::error_code ec;
  // An existing folder and a failed creation are both ignored here; the path is returned either
  // way.
  fs::create_directory(folder, ec);
  return folder + "/";
}

void RemoveOldMailAttachments(const std::string& mailFolder, fs::file_time_type now) {
  std::error_code ec;
  for (fs::directory_iterator it(mailFolder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entryError;
    // symlink_status: a link is never followed out of the folder, nor removed.
    if (!fs::is_regular_file(it->symlink_status(entryError))) continue;
    const fs::file_time_type written = fs::last_write_time(it->path(), entryError);
    // A file whose time cannot be read is kept, and so is one exactly a day old.
    if (entryError || now - written <= kMailAttachmentLifetime) continue;
    fs::remove(it->path(), entryError);
  }
}

}  // namespace capyra
