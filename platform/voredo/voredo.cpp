#include "platform/voredo/voredo.h"

#include "platform/vxcore/vxcore.h"

namespace {

struct PlcCaption {
    int type;
    const wchar_t* caption;
};

constexpr PlcCaption kCaptions[] = {
    {vxcore::plctype_modbus_tcp, L"Modbus TCP"},
    {vxcore::plctype_logix_ethernet, L"Allen-Bradley Logix (EtherNet/IP)"},
    {vxcore::plctype_logix_serial, L"Allen-Bradley Logix (DF1 serial)"},
};

}  // namespace

int GetPlcCaption(int plcType, std::wstring* caption) {
    for (const PlcCaption& entry : kCaptions) {
        if (entry.type == plcType) {
            *caption = entry.caption;
            return 1;
        }
    }
    *caption = L"Unknown PLC (type " + std::to_wstring(plcType) + L")";
    return 0;
}
