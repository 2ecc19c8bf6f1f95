// DefaultIdentity: the nick, user name and full name a new connection registers with.
#pragma once

#include <string>

#include "engine/protocol/nick.h"
#include "settings/identity.h"

namespace parlix::engine {

// Reads the stored identity from the settings and fills in what is empty.
NICK DefaultIdentity();
// The same from given stored values: an empty nick becomes "User" and the next per-thread
// random number modulo 10000 ("User41" on a fresh thread), an empty user "User", an empty full
// name the account's name. The full name goes into the host field.
NICK DefaultIdentity(const settings::IdentityValues& stored);

// A per-thread linear congruential generator whose state starts at 1 on every thread:
// state = state * 214013 + 2531011, output bits 16 to 30. The first output on a thread is 41.
int NextThreadRandom();

// The user's full name from the password database (the first field of GECOS), else the login
// name; at most 1000 characters; empty when neither is known.
std::u16string AccountName();

}  // namespace parlix::engine
