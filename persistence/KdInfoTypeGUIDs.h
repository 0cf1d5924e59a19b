#pragma once
// The fixed GUIDs of the eleven info types, in the order of their ids 1 to 11 (contact, event, task, diary entry,
// note, desktop note, password, software registration code, e-mail account, FTP account, favourite URL).

#include <QString>
#include <array>

namespace TKdInfoTypeGUIDs {
inline const std::array<const char*, 11> InIDOrder = {
    "{110E1CE1-5702-4992-8160-FE3E9D078F36}", "{F5E19E90-33F6-4115-92E6-075576E1DC86}",
    "{47666590-780C-470F-B438-15A3C1AA6DCD}", "{79217745-85A5-4CE2-8D49-4B258413DF85}",
    "{F0E23D57-9C71-416C-ACF2-188CD6A1F961}", "{47B7F892-2151-4845-91AE-DFC602E2250A}",
    "{A1120A99-F390-4D3A-A399-873D53A42E07}", "{EB6503F3-D358-4BA4-A870-65608EEEDFBB}",
    "{522D427E-5C2E-4062-9801-F8527A965D6D}", "{51D66487-9855-47B3-9A37-F50D1C048641}",
    "{B3DF3288-F6F2-40F3-A0A9-6A03386083AB}"};
}  // namespace TKdInfoTypeGUIDs
