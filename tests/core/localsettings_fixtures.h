#pragma once
// Fixture texts of the local settings tests. They live in a header because moc loses its way in raw
// strings that hold escaped braces.
#include <QByteArray>

namespace {

// The first save of a fresh install, written out by hand.
const QByteArray goldenDefaults =
    R"({"mode":1,"timeOfOut":3,"numberOfColumns":3,"firstLogin":true,"toolBarSettings":"{\"size\":19.0,)"
    R"(\"lableSize\":11.0,\"isCompact\":false,\"shNewObject\":\"\",\"shEdit\":\"\",\"shDelete\":\"\",)"
    R"(\"shSave\":\"\",\"shSaveAndPrint\":\"\",\"shClose\":\"\",\"shCancel\":\"\",\"shPrint\":\"\",)"
    R"(\"shRefresh\":\"\",\"shFinalize\":\"\",\"shSearch\":\"\",\"shFormSettings\":\"\",\"shSidePanel\":\"\",)"
    R"(\"shViewMode\":\"\",\"shFullscreen\":\"\",\"shToolbarSettings\":\"\"}","serverIp":"127.0.0.1",)"
    R"("serverPort":"","successfulServers":{},"encryptedApiTokens":{},"selectedDbName":"",)"
    R"("receiptPrinterName":"","languageCode":"fa","useLocalKeyboard":false,"defaultSalePrice":"atb|1002",)"
    R"("selectedGroups":null,"excludedGroups":null,"receiptPrintDesignID":null,"externalPrintDesignID":null,)"
    R"("goodCodeForTestPrint":null,"kioskGroupPrints":null})";

// Every member set, in the form the store writes it: loading and saving must give these bytes back.
const QByteArray fullFile =
    R"({"mode":1,"timeOfOut":7,"numberOfColumns":5,"firstLogin":false,"toolBarSettings":"{\"size\":24.5,)"
    R"(\"lableSize\":12.0,\"isCompact\":true,\"shNewObject\":\"F2\",\"shEdit\":\"\",\"shDelete\":\"Ctrl+D\",)"
    R"(\"shSave\":\"\",\"shSaveAndPrint\":\"\",\"shClose\":\"\",\"shCancel\":\"\",\"shPrint\":\"\",)"
    R"(\"shRefresh\":\"F5\",\"shFinalize\":\"\",\"shSearch\":\"\",\"shFormSettings\":\"\",\"shSidePanel\":\"\",)"
    R"(\"shViewMode\":\"\",\"shFullscreen\":\"\",\"shToolbarSettings\":\"\"}","serverIp":"127.0.0.2",)"
    R"("serverPort":"36367","successfulServers":{"127.0.0.2:36367":{"ip":"127.0.0.2","port":"36367",)"
    R"("name":"فروشگاه"},"localhost:36366":{"ip":"localhost","port":"36366","name":""}},)"
    R"("encryptedApiTokens":{"127.0.0.2:36367":"AQID"},"selectedDbName":"brelo1405",)"
    R"("receiptPrinterName":"Receipt-80","languageCode":"en","useLocalKeyboard":true,)"
    R"("defaultSalePrice":"atb|1003","selectedGroups":["66c9d8bbdd64788ffa000456"],"excludedGroups":[],)"
    R"("receiptPrintDesignID":"67e4f9f8debd87f09c001619","externalPrintDesignID":null,)"
    R"("goodCodeForTestPrint":"1001","kioskGroupPrints":[{"id":"66c9d8bbdd64788ffa011639",)"
    R"("groupIDs":["66c9d8bbdd64788ffa000456","6a2717cdaf4e1d089b65b99b"],"printerName":"Kitchen"}]})";

const QByteArray wrappedIdsFile = R"x({"selectedGroups":["ObjectId(\"66C9D8BBDD64788FFA000456\")"],"receiptPrintDesignID":"nope"})x";
const QByteArray wholeNumberToolbarFile = R"({"toolBarSettings":"{\"size\":19}"})";

} // namespace
