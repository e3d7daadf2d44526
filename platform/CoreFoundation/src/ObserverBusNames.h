// The bus names by which a process makes known that it observes a distributed notification's
// name, so that a poster can ask the bus whether anyone in its session would hear it.
#pragma once

#include <string>

// The well-known bus name that stands for observing the notifications named name:
// "org.tondra.DistributedNotification.Observer." and the name's dot-separated parts, where
// every byte that is not an ASCII letter or digit, and a digit that starts a part, is written
// as "_" and two upper-case hexadecimal digits, and an empty part as "_" alone, so that
// "com.zindor.TondraAgent.MoveFiles" reads as itself. A name whose bus name would exceed the
// bus's 255 characters stands as "_h" and a 64-bit hash of its bytes instead. Different names
// give different bus names, bar a hash collision between two very long ones.
std::string ObserverBusName(const std::string& notificationName);
