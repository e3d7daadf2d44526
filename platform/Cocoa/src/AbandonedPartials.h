// The partial items a copy leaves beside its destination when its process ends midway (killed,
// crashed, the machine stopped): hidden, never finished, never renamed into place, and taking
// room that no window shows. They are removed by the next process that looks, and only those:
// an item still being made by a running process, even of another login session, stays.
#pragma once

namespace FileOperations {

// Removes from the open folder each entry that bears a partial name, belongs to this user and
// whose maker, on this machine, has ended; every other entry stays, partial items still being
// made, of other users, of other machines and of unknown makers included. Answers how many were
// removed.
int RemoveAbandonedPartials(int folderFd);

} // namespace FileOperations
