#pragma once
// The work folder's subfolder for e-mail attachments. The mail program opens an attachment
// some time after it was handed the name, so a file there is removed only once it is
// older than a day, never sooner.
#include <chrono>
#include <filesystem>
#include <string>

namespace capyra {

inline constexpr const char* kMailFolderName = "Mail attachments";
inline constexpr std::chrono::hours kMailAttachmentLifetime{24};

// WorkFolder + "Mail attachments/", created when missing. Only that one level is made:
// in a missing work folder nothing is created, and writing there fails later.
std::string EnsureMailFolder(const std::string& workFolder);

// Removes the regular files in MailFolder last written before Now minus a day. Younger
// files, subfolders and links stay; a missing folder is no error.
void RemoveOldMailAttachments(const std::string& mailFolder,
                              std::filesystem::file_time_type now = std::filesystem::file_time_type::clock::now());

}  // namespace capyra
