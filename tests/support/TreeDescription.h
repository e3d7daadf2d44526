// A description of a whole tree of files, by which two trees (or one tree before and after an
// operation) can be compared.
#pragma once

#include <map>
#include <string>

// Everything a copy must keep of each entry of a tree, keyed by the path inside the tree:
// kind, permissions, owner, access and modification times, contents or link target, extended
// attributes. Read without changing access times.
using TreeDescription = std::map<std::string, std::string>;
TreeDescription DescribeTree(const std::string& root);

// Gives the item fixed times, nanoseconds included: modified in the past, accessed ahead of
// now. An access time later than the item's change time is one that reading the item leaves
// alone (relatime), so a copy's access times can be compared with the original's.
void SetOldTimes(const std::string& path, long long secondsAgo);
