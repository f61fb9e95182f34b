// Everything the logic needs of the platform, handed over in one bundle.
#pragma once

#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/events.h"
#include "platform/file_system.h"
#include "platform/local_clock.h"
#include "platform/network.h"
#include "platform/number_conversion.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/text_encoding.h"
#include "platform/text_order.h"

namespace kestrova::platform {

// Owns nothing: each service must outlive the bundle and its copies, which share the same objects.
// The references must all be bound at creation and cannot be rebound, so a bundle can be copied
// but not assigned.
struct Services {
    Registry& registry;
    Profile& profile;
    FileSystem& files;
    Dialogs& dialogs;
    ProcessStarter& processes;
    Sockets& sockets;
    Reachability& reachability;
    NumberConversion& numbers;
    EventPump& events;
    TextOrder& textOrder;
    TextEncoding& encoding;
    // Adapters() may give nothing, so check its result before passing the list to
    // UpAdapterAddresses.
    NetworkAdapters& adapters;
    LocalClock& clock;
    Clipboard& clipboard;
};

}  // namespace kestrova::platform
