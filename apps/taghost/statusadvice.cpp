#include "apps/taghost/statusadvice.h"

namespace taghost {

int SourceStateAdvice(hostsession::SourceState state) {
    switch (state) {
        case hostsession::SourceState::changed:
            return 96140;  // update with F5
        case hostsession::SourceState::missing:
            return 96141;  // locate the file, or remove the list
        case hostsession::SourceState::current:
            return 96142;  // back, and up to date
        case hostsession::SourceState::unreadable:
            return 96143;  // choose another file
        case hostsession::SourceState::not_loaded:
            return 96144;  // back, to be loaded with F5
    }
    return 96140;
}

int SourceStateWordMessage(hostsession::SourceState state) {
    switch (state) {
        case hostsession::SourceState::current:
            return 96260;
        case hostsession::SourceState::changed:
            return 96261;
        case hostsession::SourceState::not_loaded:
            return 96262;
        case hostsession::SourceState::missing:
            return 96263;
        case hostsession::SourceState::unreadable:
            return 96264;
    }
    return 96260;
}

}  // namespace taghost
