#!/usr/bin/env python3
"""Writes cafe.json, the sample shop of brelo-sim. Edit the tables here (or the JSON itself)."""
import json, os

def oid(kind, n):
    return "67a1b2c3d4e5f6%02x%08x" % (kind, n)

WAREHOUSE = "66c9d8bbdd64788ffa011639"
ROOT_GROUP = oid(0, 1)

groups = [
    ("قهوه داغ", "Hot Coffee", "#6F4E37", [
        ("اسپرسو", "Espresso", 950000), ("دوپیو", "Doppio", 1250000), ("آمریکانو", "Americano", 1100000),
        ("کاپوچینو", "Cappuccino", 1450000), ("لاته", "Caffe Latte", 1500000), ("موکا", "Mocha", 1650000),
        ("ماکیاتو", "Macchiato", 1200000), ("فلت وایت", "Flat White", 1550000), ("قهوه ترک", "Turkish Coffee", 1000000)]),
    ("قهوه سرد", "Iced Coffee", "#3B7EA1", [
        ("آیس آمریکانو", "Iced Americano", 1200000), ("آیس لاته", "Iced Latte", 1600000),
        ("آیس موکا", "Iced Mocha", 1750000), ("کلد برو", "Cold Brew", 1800000),
        ("آفوگاتو", "Affogato", 1900000), ("فراپه کارامل", "Caramel Frappe", 2100000), ("اسپرسو تونیک", "Espresso Tonic", 1700000)]),
    ("چای و دمنوش", "Tea & Infusions", "#8DA34B", [
        ("چای سیاه", "Black Tea", 600000), ("چای سبز", "Green Tea", 700000), ("چای ماسالا", "Masala Chai", 1300000),
        ("دمنوش به لیمو", "Lemon Verbena", 800000), ("دمنوش گل گاوزبان", "Borage Infusion", 850000),
        ("چای زعفرانی", "Saffron Tea", 1100000), ("ماچا لاته", "Matcha Latte", 1800000), ("چای ترش", "Hibiscus Tea", 800000)]),
    ("شیک و اسموتی", "Shakes & Smoothies", "#D46A92", [
        ("شیک شکلات", "Chocolate Shake", 2200000), ("شیک وانیل", "Vanilla Shake", 2000000),
        ("شیک نوتلا", "Nutella Shake", 2500000), ("اسموتی توت فرنگی", "Strawberry Smoothie", 2100000),
        ("اسموتی انبه", "Mango Smoothie", 2300000), ("اسموتی موز و عسل", "Banana Honey Smoothie", 2000000),
        ("شیک قهوه", "Coffee Shake", 2200000)]),
    ("آبمیوه طبیعی", "Fresh Juices", "#F2A541", [
        ("آب پرتقال", "Orange Juice", 1500000), ("آب هویج", "Carrot Juice", 1200000), ("آب انار", "Pomegranate Juice", 1900000),
        ("آب سیب", "Apple Juice", 1300000), ("لیموناد", "Lemonade", 1100000), ("موهیتو بدون الکل", "Virgin Mojito", 1600000),
        ("آب طالبی", "Melon Juice", 1300000)]),
    ("کیک و شیرینی", "Cakes & Pastries", "#B5651D", [
        ("چیزکیک", "Cheesecake", 2400000), ("کیک شکلاتی", "Chocolate Cake", 2200000), ("براونی", "Brownie", 1500000),
        ("کروسان کره ای", "Butter Croissant", 1200000), ("تیرامیسو", "Tiramisu", 2600000), ("مافین بلوبری", "Blueberry Muffin", 1300000),
        ("کیک هویج", "Carrot Cake", 2000000), ("کوکی شکلاتی", "Chocolate Cookie", 700000)]),
    ("صبحانه", "Breakfast", "#E0C45C", [
        ("املت", "Omelette", 2300000), ("نیمرو", "Fried Eggs", 1800000), ("پنکیک", "Pancakes", 2500000),
        ("صبحانه ایرانی", "Persian Breakfast", 2800000), ("گرانولا با ماست", "Granola & Yoghurt", 2100000),
        ("تست آووکادو", "Avocado Toast", 2900000), ("شکشوکا", "Shakshuka", 2700000)]),
    ("ساندویچ", "Sandwiches", "#9C4F3E", [
        ("ساندویچ مرغ", "Chicken Sandwich", 3200000), ("ساندویچ بوقلمون", "Turkey Sandwich", 3400000),
        ("پنینی سبزیجات", "Veggie Panini", 2900000), ("کلاب ساندویچ", "Club Sandwich", 3600000),
        ("ساندویچ تن ماهی", "Tuna Sandwich", 3000000), ("کراسان مرغ", "Chicken Croissant", 2800000),
        ("ساندویچ حلوم", "Halloumi Sandwich", 3300000)]),
]

def attribute(number, name, data_type, **flags):
    a = {"groupId": ROOT_GROUP, "id": "atb|%d" % number, "name": name, "dataType": data_type}
    for key in ("allowShowToUser", "allowEditValue", "allowDeleteAtb", "sysAtb", "force", "uniqueInGroup",
                "uniqueInDB", "isCode", "isPrice", "multiValue"):
        a[key] = flags.get(key, False)
    a["ref"] = []
    a["value"] = None
    a["defaultValue"] = flags.get("defaultValue")
    return a

attributes = [
    attribute(1001, "Good Code", "string", allowShowToUser=True, sysAtb=True, isCode=True, uniqueInDB=True),
    attribute(1002, "Sale Price", "decimal", allowShowToUser=True, sysAtb=True, isPrice=True),
    attribute(1003, "Main Unit", "string", allowShowToUser=True, sysAtb=True, defaultValue="Number"),
    attribute(1004, "Negative Balance", "boolean", sysAtb=True, defaultValue="0"),
    attribute(1005, "Price on the Item", "decimal", allowShowToUser=True, sysAtb=True, isPrice=True),
    attribute(1007, "Tax", "boolean", sysAtb=True, defaultValue="1"),
    attribute(1011, "English Name", "string", allowShowToUser=True),
]

quick_groups, goods = [], []
n = 0
for gi, (fa, en, colour, items) in enumerate(groups, start=1):
    gid = oid(1, gi)
    ids = []
    for fa_name, en_name, price in items:
        n += 1
        good_id = oid(2, n)
        ids.append(good_id)
        baked = gi in (6,)
        good = {
            "_id": good_id, "groupID": gid, "goodName": fa_name, "regDate": "2026-03-21 09:00:00.000",
            "atb|1001": "C%03d" % n, "atb|1002": price, "atb|1003": "Number",
            "atb|1004": not baked, "atb|1005": int(price * 1.1), "atb|1007": gi not in (5,),
            "atb|1011": en_name,
            "ware|" + WAREHOUSE: (12 if baked else 0),
            "priceList": [], "priceFormula": [],
        }
        goods.append(good)
    quick_groups.append({"_id": gid, "groupName": fa, "groupNameEn": en, "color": colour, "goodIDs": ids})

# The market shelf: one good for each rule of the basket (price list, formula tiers, weighed goods,
# no price, no stock, exempt from stock), so the kiosk and its tests meet every case in one group.
def tier(n, lo, hi, price):
    return {"_id": oid(7, n), "from": lo, "to": hi, "price": price, "regDate": "2026-03-21 09:00:00.000",
            "userId": "66c9d8bbdd64788ffa000456"}

def price_row(n, state, price):
    return {"_id": oid(8, n), "price1": price, "price2": price, "inventoryAtAdding": 0, "state": state,
            "regDate": "2026-03-21 09:00:00.000", "userId": "66c9d8bbdd64788ffa000456"}

market = [
    # name fa, name en, price ("atb|1002", None: none), unit, exempt, stock, price list, formula
    ("قهوه دانه ۲۵۰ گرمی", "Coffee Beans 250 g", 3400000, "Number", False, 40,
     [price_row(1, 1, 3300000)], [tier(1, 1, 5, 3200000), tier(2, 6, 10, 3000000), tier(3, 11, 0, 2800000)]),
    ("قهوه ترکیبی ۱ کیلوگرمی", "House Blend 1 kg", 9500000, "Number", False, 10,
     [price_row(2, 0, 9500000)], [tier(4, 1, 0, 9000000)]),
    ("کوکی زعفرانی (کیلویی)", "Saffron Cookies (kg)", 4200000, "Kilogram", False, 2.5, [], []),
    ("گز پسته ای (کیلویی)", "Pistachio Nougat (kg)", 12345000, "Kilogram", False, 0.5, [], []),
    ("نمونه چشیدنی", "Tasting Sample", None, "Number", True, 0, [], []),
    ("آب اضافه", "Free Refill", 0, "Number", True, 0, [], []),
    ("تارت فصل", "Seasonal Tart", 1900000, "Number", False, 0, [], []),
    ("آب معدنی", "Bottled Water", 300000, "Number", True, 0, [], []),
    ("رول دارچینی", "Cinnamon Roll", 1400000, "Number", False, 0.5, [], []),
]
gi = len(groups) + 1
gid = oid(1, gi)
ids = []
for fa_name, en_name, price, unit, exempt, stock, price_list, formula in market:
    n += 1
    good_id = oid(2, n)
    ids.append(good_id)
    good = {"_id": good_id, "groupID": gid, "goodName": fa_name, "regDate": "2026-03-21 09:00:00.000",
            "atb|1001": "C%03d" % n}
    if price is not None:
        good["atb|1002"] = price
    good.update({"atb|1003": unit, "atb|1004": exempt, "atb|1007": True, "atb|1011": en_name,
                 "ware|" + WAREHOUSE: stock, "priceList": price_list, "priceFormula": formula})
    if price is not None:
        good["atb|1005"] = int(price * 1.1)
    goods.append(good)
quick_groups.append({"_id": gid, "groupName": "بازارچه", "groupNameEn": "Market Shelf", "color": "#5D8A66",
                     "goodIDs": ids})

data = {
    "server": {"name": "Brelo Cafe", "adminPassword": "1234", "eventPort": 0,
               "minimumKioskVersion": [1, 30, 0], "serviceVersionAllowed": True,
               "loginAttemptsBeforeLockout": 5, "lockoutSeconds": 60, "firstDocNumber": 1001},
    "globalSettings": {"_id": oid(9, 1), "priceType": 1, "tax": 10},
    "storeInfo": {"_id": oid(9, 2), "name": "کافه برلو", "phone": "021-88001234", "cellPhone": "09120000000",
                  "site": "cafe.brelo.example", "email": "hello@cafe.brelo.example", "identityCode": "10320000000",
                  "instagram": "brelo.cafe", "whatsApp": "09120000000",
                  "address": "تهران، خیابان ولیعصر، پلاک ۱۲", "logo": None, "infoBarCode": None},
    "fiscalYears": [{"dbName": "brelo_1405", "showName": "1405"}, {"dbName": "brelo_1404", "showName": "1404"}],
    "cashDesks": [
        {"_id": oid(3, 1), "cashName": "Kiosk 1", "hwid": None, "justForSale": False, "forAndroid": False,
         "accountBalance": 0, "warehouseID": WAREHOUSE, "state": 0, "regDate": "2026-03-21 09:00:00.000",
         "warehouseName": "Main Warehouse"},
        {"_id": oid(3, 2), "cashName": "Kiosk 2", "hwid": None, "justForSale": False, "forAndroid": False,
         "accountBalance": 0, "warehouseID": WAREHOUSE, "state": 0, "regDate": "2026-03-21 09:00:00.000",
         "warehouseName": "Main Warehouse"},
        {"_id": oid(3, 3), "cashName": "Counter", "hwid": None, "justForSale": True, "forAndroid": False,
         "accountBalance": 0, "warehouseID": WAREHOUSE, "state": 0, "regDate": "2026-03-21 09:00:00.000",
         "warehouseName": "Main Warehouse"},
    ],
    "banks": [
        {"_id": oid(4, 1), "bankName": "Bank Mellat", "accountNumber": "1234567890", "connectToPos": True, "state": 0,
         "branchName": "Vanak", "accountHolder": "Brelo Cafe", "accountBalance": "0", "regDate": "2026-03-21 09:00:00.000"},
        {"_id": oid(4, 2), "bankName": "Bank Saman", "accountNumber": "2233445566", "connectToPos": True, "state": 0,
         "branchName": "Tajrish", "accountHolder": "Brelo Cafe", "accountBalance": "0", "regDate": "2026-03-21 09:00:00.000"},
        {"_id": oid(4, 3), "bankName": "Bank Melli", "accountNumber": "9988776655", "connectToPos": False, "state": 0,
         "branchName": "Enghelab", "accountHolder": "Brelo Cafe", "accountBalance": "0", "regDate": "2026-03-21 09:00:00.000"},
        {"_id": oid(4, 4), "bankName": "Bank Tejarat", "accountNumber": "5566778899", "connectToPos": True, "state": 1,
         "branchName": "Old branch", "accountHolder": "Brelo Cafe", "accountBalance": "0", "regDate": "2026-03-21 09:00:00.000"},
    ],
    "partners": [
        {"_id": "67e4f9f8debd87f09c001619", "fullName": "مشتری کیوسک", "idCode": None, "phone": None,
         "cellPhone1": None, "cellPhone2": None, "cardNumber": None, "accountNumber": None, "shebaNumber": None,
         "address": None, "accountBalance": "0", "type": 1, "naturalOrLegal": 1, "gender": 0, "state": 0,
         "dateOfBirth": None, "regDate": "2026-03-21 09:00:00.000", "creditLimit": 0, "salesInvoiceCommission": 0,
         "availableCredit": 0, "commissionBalance": "0", "groupIDs": [], "unfinalizedBalance": 0},
        {"_id": oid(5, 1), "fullName": "Sara Ahmadi", "idCode": "0012345678", "phone": "021-22223333",
         "cellPhone1": "09121112222", "cellPhone2": None, "cardNumber": None, "accountNumber": None,
         "shebaNumber": None, "address": "Tehran", "accountBalance": "1500000", "type": 1, "naturalOrLegal": 1,
         "gender": 2, "state": 0, "dateOfBirth": None, "regDate": "2026-03-21 09:00:00.000", "creditLimit": 0,
         "salesInvoiceCommission": 0, "availableCredit": 0, "commissionBalance": "0", "groupIDs": [],
         "unfinalizedBalance": 350000},
    ],
    "attributes": attributes,
    "quickGroups": quick_groups,
    "goods": goods,
    "kioskSettings": {"lineCount": 3,
                      "atbSettings": [{"atbId": "atb|1002", "showTitle": False, "fontSize": 14.0},
                                      {"atbId": "atb|1011", "showTitle": False, "fontSize": 12.0}],
                      "kioskHalls": [{"id": "6a2717cdaf4e1d089b65b99b", "displayName": "Main Dining Hall"}]},
    "printDesigns": [
        {"_id": oid(6, 1), "name": "Receipt 80 mm", "paperW": 80, "paperH": 200, "printerDPI": 203, "countInRow": 1,
         "columnSpace": 0, "rowSpace": 0, "printType": "receiptWithoutCustomer",
         "defaultTitleFontName": "IRANSans", "defaultTitleFontSize": 10, "defaultTitleFontColor": 4278190080,
         "defaultTextFontName": "IRANSans", "defaultTextFontSize": 9, "defaultTextFontColor": 4278190080,
         "actualTopSize": 120, "actualDownSize": 160, "tableDesignModeHeight": 80,
         "leftRightMargin": 2, "upDownMargin": 2, "isLandscape": False, "price1": "atb|1005", "price2": "atb|1002",
         "table": {"positionY": 120, "rowOn": True, "rowFlex": 1, "goodsNameOn": True, "goodsNameFlex": 5,
                   "countOn": True, "countFlex": 2, "unitPriceOn": True, "unitPriceFlex": 3,
                   "totalPriceOn": True, "totalPriceFlex": 3,
                   "titleFontName": "IRANSans", "titleFontSize": 8, "titleFontColor": 4278190080,
                   "titleBackColor": 4293717228, "rowFontName": "IRANSans", "rowFontSize": 8,
                   "rowFontColor": 4278190080, "rowBackColor": 4294967295},
         "imageFields": None,
         "lineFields": [{"positionX": 0, "positionY": 110, "thickness": 1, "color": 4278190080, "horizontal": True}],
         "rectangleFields": None,
         "fieldFields": [{"fieldName": "s|name", "positionX": 10, "positionY": 10},
                         {"fieldName": "i|docNumber", "positionX": 10, "positionY": 40},
                         {"fieldName": "i|regDate", "positionX": 10, "positionY": 60, "valueType": "d"}],
         "textFields": [{"positionX": 10, "positionY": 90, "text": "با تشکر از خرید شما"}],
         "atbFields": None, "differencePricePercentage": None},
    ],
}

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "cafe.json"), "w", encoding="utf-8") as f:
    json.dump(data, f, ensure_ascii=False, indent=1)
    f.write("\n")
print(len(quick_groups), "groups,", len(goods), "goods")
