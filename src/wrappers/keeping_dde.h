// Keeps what a Program Manager group is on the machine (its folder and
// files, or its group file and the file that lists it) in the undo archive
// before Program Manager is told to delete it.
#pragma once

#include "platform/file_system.h"
#include "platform/journal.h"
#include "wrappers/dde_client_wrapper.h"
#include "wrappers/undo_archive.h"

namespace removecb {

class KeepingDde final : public DdeClientWrapper {
 public:
  KeepingDde(DdeClient& target, FileSystem& files, GroupPlaces& groups, UndoArchive& archive, Journal& journal)
      : DdeClientWrapper(target), files_(files), groups_(groups), archive_(archive), journal_(journal) {}

  Err linkExecute(std::string_view window, std::string_view command) override;

 private:
  // The group's places and, below a folder, everything it holds; false
  // when any of it cannot be read.
  bool touchedBy(const std::string& group, UndoChange& change);
  bool addTree(const std::string& path, UndoChange& change);

  FileSystem& files_;
  GroupPlaces& groups_;
  UndoArchive& archive_;
  Journal& journal_;
};

}  // namespace removecb
