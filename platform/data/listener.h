#pragma once

#include "platform/rtl/ansistring.h"

#include <vector>

// The accounts (user ids) of the sockets that would take a connection to 127.0.0.1:PORT on
// this computer. Empty where nothing listens there or the system does not tell.
std::vector<unsigned> LoopbackListeners(unsigned port);

// Whether the account is a person's account of this computer, as opposed to the system's own
// accounts (root, the accounts of services, nobody).
bool OrdinaryAccount(unsigned uid);

// Whether HOST names this computer's loopback address.
bool LoopbackHost(const String& host);

// The account's name, or its number where it has none.
String AccountName(unsigned uid);
