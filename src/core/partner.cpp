/*
 * Builds a Partner from a customer's JSON map in two steps: the first fills the struct's fields,
 * the second reads further keys only for their types and drops the results, so a badly typed
 * record throws instead of returning.
 */
#include "core/partner.h"

#include "core/modelread.h"
#include "core/objectid.h"

namespace brelo::core {

Partner partnerFromJson(const Json &map)
{
    Partner p;
    p.fullName = optionalText(map, "fullName").value_or(QString());
    p.idCode = optionalText(map, "idCode");
    p.phone = optionalText(map, "phone");
    p.cellPhone1 = optionalText(map, "cellPhone1");
    p.cellPhone2 = optionalText(map, "cellPhone2");
    p.cardNumber = optionalText(map, "cardNumber");
    p.accountNumber = optionalText(map, "accountNumber");
    p.shebaNumber = optionalText(map, "shebaNumber");
    p.address = optionalText(map, "address");
    p.accountBalance = numberTextMember(map, "accountBalance");

    // Checked, not kept.
    if (const Json *groups = member(map, "groupIDs"); groups && groups->is_array()) {
        // A null or malformed id text passes, since it only gives nullopt; an item of another
        // type, such as 7, throws.
        for (const Json &id : *groups)
            objectIdFromJson(id);
    }
    objectIdMember(map, "_id");
    for (const char *key : {"type", "naturalOrLegal", "gender", "state"})
        requiredIntegerOrIntegerText(map, key);
    optionalText(map, "dateOfBirth");
    // Only the JSON type is checked: "soon" passes as well as a real date.
    if (!requiredMember(map, "regDate").is_string())
        failModel("regDate", "must be a date text");
    for (const char *key : {"creditLimit", "salesInvoiceCommission", "availableCredit"})
        optionalNumber(map, key);
    numberTextMember(map, "commissionBalance");
    optionalText(map, "groupNames");
    optionalText(map, "personnelPhoto");
    optionalInteger(map, "row");
    return p;
}

} // namespace brelo::core
