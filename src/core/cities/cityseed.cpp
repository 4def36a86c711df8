/*
 * Keeps the program's built-in city list as a constant table of text literals and turns it, on the
 * first call, into a list of SeedCity values that is then shared for the program's lifetime.
 * CityTable::seed() reads this list, folds each name, Arabic name and spelling with cityKey() and
 * writes the results as the database's first cities and spellings. Row order matters there: when
 * two rows fold a spelling to the same key, the key is given to whichever comes first, so moving a
 * row can move a spelling to another city.
 */
#include "cities/cityseed.h"

namespace quillerby {

namespace {

// Plain character pointers keep the table a constant array with no construction at start-up; the
// conversion into Qt strings happens once, in seedCities().
struct Row {
    // An ASCII country code, read as Latin-1.
    const char* country;
    // The name, Arabic name and spellings are UTF-8 text and are read with fromUtf8.
    const char* name;
    const char* arabic;
    // The spellings need not differ in letter case, article, hyphens or Arabic letter forms from
    // the name, since cityKey() folds those; "Al Ain", "Ain" and "Al-Ayn" fold to "ain", "ain" and
    // "ayn", so of these three only "Al-Ayn" gives a key of its own.
    const char* spellings; // "|" between them
};

// clang-format off
const Row kRows[] = {
    // Saudi Arabia
    {"SA", "Riyadh", "الرياض", "Riyad|Riadh|Riyaadh|Ar Riyad|Ar-Riyadh|Arriyadh|Er Riyadh|Alriyadh|Riyadh Region|Riyadh Province|منطقة الرياض"},
    {"SA", "Jeddah", "جدة", "Jedda|Jiddah|Jidda|Jaddah|Jeddha|Jedah|Djeddah|جده"},
    {"SA", "Mecca", "مكة المكرمة", "Makkah|Makka|Makkah Al Mukarramah|Makkah Almukarramah|Mekka|Mecca City|مكة|مكه|Makkah Region|Makkah Province|منطقة مكة المكرمة"},
    {"SA", "Medina", "المدينة المنورة", "Madinah|Madina|Al Madinah Al Munawwarah|Madinah Al Munawwarah|Madinah Munawwarah|Medinah|المدينة|Madinah Region|Madinah Province|منطقة المدينة المنورة"},
    {"SA", "Dammam", "الدمام", "Ad Dammam|Ad-Dammam|Addammam|Damam|Damman"},
    {"SA", "Taif", "الطائف", "Ta'if|At Taif|At-Taif|Attaif|Tayef|الطايف"},
    {"SA", "Tabuk", "تبوك", "Tabouk|Tabuk City"},
    {"SA", "Buraidah", "بريدة", "Buraydah|Buraida|Burayda|Breidah|Buraydah City"},
    {"SA", "Khamis Mushait", "خميس مشيط", "Khamis Mushayt|Khamis Mushait City|Khamees Mushait|Khamis"},
    {"SA", "Al Ahsa", "الأحساء", "Al-Ahsa|Alahsa|Al Hasa|Al-Hasa|Hasa|Ahsa|Al Hassa|Al Hofuf|Hofuf|Hufuf|Al Hufuf|الهفوف|الحسا"},
    {"SA", "Al Mubarraz", "المبرز", "Mubarraz|Mubaraz"},
    {"SA", "Hafar Al-Batin", "حفر الباطن", "Hafr Al Batin|Hafr Albatin|Hafar Albatin|Hafr Al-Baten|Hafar Al Baten"},
    {"SA", "Hail", "حائل", "Ha'il|Hayil|Hael|حايل"},
    {"SA", "Najran", "نجران", "Nejran"},
    {"SA", "Al Jubail", "الجبيل", "Jubail|Jubayl|Al-Jubayl|Jubail Industrial City"},
    {"SA", "Abha", "أبها", "Abaha"},
    {"SA", "Yanbu", "ينبع", "Yenbu|Yanbu Al Bahr|Yanbu' al Bahr|Yanbo|ينبع البحر"},
    {"SA", "Al Khobar", "الخبر", "Khobar|Alkhobar|Al-Khubar|Khubar|Al Khubar"},
    {"SA", "Unaizah", "عنيزة", "Unayzah|Onaizah|Unaiza|Anaiza"},
    {"SA", "Arar", "عرعر", "Ar'ar"},
    {"SA", "Sakaka", "سكاكا", "Sakakah|Skaka"},
    {"SA", "Jazan", "جازان", "Jizan|Gizan|Jazan City|جيزان"},
    {"SA", "Al Qurayyat", "القريات", "Qurayyat|Gurayat|Al Qurayat|Qurayat"},
    {"SA", "Al Qatif", "القطيف", "Qatif|Al-Qateef|Qateef"},
    {"SA", "Al Bahah", "الباحة", "Baha|Al Baha|Al-Baha|Albaha|Bahah"},
    {"SA", "Dhahran", "الظهران", "Az Zahran|Zahran|Dhahran City"},
    {"SA", "Al Kharj", "الخرج", "Kharj|Alkharj"},
    {"SA", "Ar Rass", "الرس", "Rass|Al Rass|Ar-Rass|Al Ras|Ras"},
    {"SA", "Bisha", "بيشة", "Bishah|Beesha"},
    {"SA", "Az Zulfi", "الزلفي", "Zulfi|Al Zulfi|Zulfy"},
    {"SA", "Al Majmaah", "المجمعة", "Majmaah|Majma'ah|Al Majma'ah|Majmaa"},
    {"SA", "Sabya", "صبيا", "Sabia|Sabiya"},
    {"SA", "Abu Arish", "أبو عريش", "Abu 'Arish|Abou Arish"},
    {"SA", "Al Qunfudhah", "القنفذة", "Qunfudhah|Al Qunfudah|Qunfudah|Al Qunfuda"},
    {"SA", "Rabigh", "رابغ", "Rabegh"},
    {"SA", "Ad Dawadimi", "الدوادمي", "Dawadmi|Dawadimi|Al Dawadmi|Ad Dawadmi"},
    {"SA", "Al Khafji", "الخفجي", "Khafji|Khafjy"},
    {"SA", "Ras Tanura", "رأس تنورة", "Ras Tanurah|Ras Tannurah|Ras Tanora"},
    {"SA", "Sharurah", "شرورة", "Sharura|Sharorah|Shurorah"},
    {"SA", "Wadi Al Dawasir", "وادي الدواسر", "Wadi ad-Dawasir|Wadi Addawasir|Wadi Dawasir|Al Khamasin"},
    {"SA", "Al Wajh", "الوجه", "Wajh|Al Wejh|Wejh"},
    {"SA", "Turaif", "طريف", "Turayf|Tarif"},
    {"SA", "Duba", "ضباء", "Dhuba|Deba"},
    {"SA", "Samtah", "صامطة", "Samta|Samitah"},
    {"SA", "Ahad Rafidah", "أحد رفيدة", "Ahad Rufaidah|Ahad Rifaydah"},
    {"SA", "Al Namas", "النماص", "Namas|An Namas|An Nimas"},
    {"SA", "Al Lith", "الليث", "Lith|Al Leith"},
    {"SA", "Baljurashi", "بلجرشي", "Bal Jurashi|Baljurashy"},
    {"SA", "Al Ula", "العلا", "Ula|Alula|Al-Ula|Al Oula"},
    {"SA", "Umluj", "أملج", "Umm Lajj|Umlej"},
    {"SA", "Shaqra", "شقراء", "Shaqraa|Shaqrah"},
    {"SA", "Al Aflaj", "الأفلاج", "Aflaj|Layla|Laila|ليلى"},
    {"SA", "Al Muzahmiyah", "المزاحمية", "Muzahmiyah|Al Muzahimiyah|Muzahimiyah"},
    {"SA", "Al Quwayiyah", "القويعية", "Quwayiyah|Al Quwaiiyah|Quwaiyah"},
    {"SA", "Badr", "بدر", "Badr Hunayn"},
    {"SA", "Khulais", "خليص", "Khulays|Khulis"},
    {"SA", "Al Mithnab", "المذنب", "Mithnab|Al Midhnab|Midhnab"},
    {"SA", "Al Bukayriyah", "البكيرية", "Bukayriyah|Al Bukairiyah|Bukairiyah"},
    {"SA", "Tayma", "تيماء", "Taima|Tema"},
    {"SA", "Rafha", "رفحاء", "Rafhaa|Rafhah"},
    {"SA", "Al Jumum", "الجموم", "Jumum|Al Jamoum"},
    {"SA", "Tathlith", "تثليث", "Tatleeth"},
    {"SA", "Al Hariq", "الحريق", "Hariq"},
    {"SA", "Al Ardah", "العارضة", "Ardah|Al Aridhah"},
    {"SA", "Abqaiq", "بقيق", "Buqayq|Abqaiq City|أبقيق"},
    {"SA", "Saihat", "سيهات", "Sayhat|Seihat"},
    {"SA", "Safwa", "صفوى", "Safwah|Safwa City"},
    {"SA", "Al Nairyah", "النعيرية", "Nairyah|An Nuayriyah|Nuayriyah"},
    // Saudi regions without a city of their name: the shop's "state" field holds them
    {"SA", "Eastern Province", "المنطقة الشرقية", "Eastern Region|Ash Sharqiyah|Sharqiyah|Al Sharqiyah|Sharqia|الشرقية"},
    {"SA", "Al Qassim", "القصيم", "Qassim|Al Qasim|Qasim|Al-Qassim Region|منطقة القصيم"},
    {"SA", "Asir", "عسير", "Aseer|Asir Region|منطقة عسير"},
    {"SA", "Northern Borders", "الحدود الشمالية", "Northern Borders Region|Al Hudud ash Shamaliyah|منطقة الحدود الشمالية"},
    {"SA", "Al Jawf", "الجوف", "Jawf|Al Jouf|Jouf|منطقة الجوف"},
    // United Arab Emirates
    {"AE", "Dubai", "دبي", "Dubayy|Dubai City|Dubay"},
    {"AE", "Abu Dhabi", "أبوظبي", "Abudhabi|Abu Zabi|Abu Dabi|Abu Dhabi City|أبو ظبي"},
    {"AE", "Sharjah", "الشارقة", "Ash Shariqah|Sharja|Sharijah|Shariqah"},
    {"AE", "Al Ain", "العين", "Ain|Alain|Al-Ayn|Al Ayn"},
    {"AE", "Ajman", "عجمان", "Ajman City"},
    {"AE", "Ras Al Khaimah", "رأس الخيمة", "RAK|Ras al-Khaymah|Ras Alkhaimah|Ras Al Khaima"},
    {"AE", "Fujairah", "الفجيرة", "Al Fujayrah|Fujeirah|Fujaira"},
    {"AE", "Umm Al Quwain", "أم القيوين", "Umm al-Qaiwain|Umm Al Qaiwain|UAQ|Umm Al Quwein"},
    {"AE", "Khor Fakkan", "خورفكان", "Khawr Fakkan|Khorfakkan|خور فكان"},
    {"AE", "Kalba", "كلباء", "Kalbaa"},
    {"AE", "Dibba", "دبا", "Dibba Al Fujairah|Diba|Dibba Al Hisn|دبا الفجيرة"},
    {"AE", "Madinat Zayed", "مدينة زايد", "Madinat Zayid"},
    {"AE", "Ruwais", "الرويس", "Ar Ruways|Al Ruwais"},
    // Kuwait
    {"KW", "Kuwait City", "مدينة الكويت", "Kuwait|Al Kuwayt|Kuwayt|الكويت"},
    {"KW", "Hawalli", "حولي", "Hawally|Hawalli City"},
    {"KW", "Salmiya", "السالمية", "Salmiyah|As Salimiyah|Salmiyya|Al Salmiya"},
    {"KW", "Al Jahra", "الجهراء", "Jahra|Jahrah|Al Jahrah"},
    {"KW", "Al Farwaniyah", "الفروانية", "Farwaniya|Farwaniyah|Al Farwaniya"},
    {"KW", "Al Ahmadi", "الأحمدي", "Ahmadi|Al-Ahmadi"},
    {"KW", "Fahaheel", "الفحيحيل", "Al Fahaheel|Fahahil|Al Fuhayhil"},
    {"KW", "Mubarak Al-Kabeer", "مبارك الكبير", "Mubarak Al Kabir|Mubarak Alkabeer"},
    {"KW", "Jabriya", "الجابرية", "Jabriyah|Al Jabriya"},
    // Qatar
    {"QA", "Doha", "الدوحة", "Ad Dawhah|Ad-Dawhah|Dawha|Doha City"},
    {"QA", "Al Rayyan", "الريان", "Ar Rayyan|Rayyan|Al-Rayyan|Rayan"},
    {"QA", "Al Wakrah", "الوكرة", "Wakrah|Al Wakra|Wakra"},
    {"QA", "Al Khor", "الخور", "Khor|Al Khawr"},
    {"QA", "Umm Salal", "أم صلال", "Umm Salal Muhammad|Umm Salal Ali"},
    {"QA", "Lusail", "لوسيل", "Lusail City|Lusayl"},
    {"QA", "Mesaieed", "مسيعيد", "Umm Said|Mesaied|Musay'id"},
    {"QA", "Al Shamal", "الشمال", "Madinat ash Shamal|Ash Shamal|Shamal"},
    {"QA", "Dukhan", "دخان", "Dukhkhan"},
    // Bahrain
    {"BH", "Manama", "المنامة", "Al Manamah|Manamah|Al-Manama|Manama City"},
    {"BH", "Muharraq", "المحرق", "Al Muharraq|Moharraq|Al-Muharraq"},
    {"BH", "Riffa", "الرفاع", "Ar Rifa|Al Rifa|Rifa|Riffaa|East Riffa|West Riffa"},
    {"BH", "Hamad Town", "مدينة حمد", "Madinat Hamad|Hamad City"},
    {"BH", "Isa Town", "مدينة عيسى", "Madinat Isa|Isa City"},
    {"BH", "Sitra", "سترة", "Sitrah"},
    {"BH", "A'ali", "عالي", "Aali|A'ali Village"},
    {"BH", "Budaiya", "البديع", "Al Budaiya|Budaiyah|Al Budayyi"},
    // Oman
    {"OM", "Muscat", "مسقط", "Masqat|Maskat|Muscat City"},
    {"OM", "Seeb", "السيب", "As Sib|Sib|Al Seeb"},
    {"OM", "Salalah", "صلالة", "Salala|Salalah City"},
    {"OM", "Sohar", "صحار", "Suhar|Sohar City"},
    {"OM", "Nizwa", "نزوى", "Nizwah|Nazwa"},
    {"OM", "Sur", "صور", "Sour|Sur City"},
    {"OM", "Ibri", "عبري", "Ebri"},
    {"OM", "Barka", "بركاء", "Barkah|Barka'"},
    {"OM", "Buraimi", "البريمي", "Al Buraimi|Al Buraymi|Buraymi"},
    {"OM", "Rustaq", "الرستاق", "Ar Rustaq|Al Rustaq|Rostaq"},
    {"OM", "Bawshar", "بوشر", "Bausher|Boshar|Bowsher"},
    {"OM", "Muttrah", "مطرح", "Matrah|Mutrah"},
    {"OM", "Saham", "صحم", "Sahm"},
    {"OM", "Ibra", "إبراء", "Ibraa"},
    // Arab capitals and big cities beyond the Gulf that Gulf shops deliver to most
    {"EG", "Cairo", "القاهرة", "Al Qahirah|Kairo|Cairo City|El Qahira|EGC"},
    {"EG", "Alexandria", "الإسكندرية", "Al Iskandariyah|Alex|Iskandariya|Alexandrie|El Iskandariya|اسكندرية|EGALX"},
    {"EG", "Giza", "الجيزة", "Al Jizah|El Giza|Gizah|EGGZ"},
    {"JO", "Amman", "عمان", "Amman City|Ammann"},
    {"LB", "Beirut", "بيروت", "Beyrouth|Bayrut"},
    {"IQ", "Baghdad", "بغداد", "Bagdad"},
    {"YE", "Sanaa", "صنعاء", "Sana'a|Sana|San'a"},
    {"YE", "Aden", "عدن", "Adan"},
    {"SD", "Khartoum", "الخرطوم", "Al Khartum|Khartum"},
    {"SY", "Damascus", "دمشق", "Dimashq|Damas"},
    {"PS", "Jerusalem", "القدس", "Al Quds|Al-Quds"},
    {"MA", "Casablanca", "الدار البيضاء", "Dar el Beida|Dar Al Baida"},
    {"TN", "Tunis", "تونس", "Tunis City"},
    {"DZ", "Algiers", "الجزائر", "Alger|Al Jazair"},
    {"LY", "Tripoli", "طرابلس", "Tarabulus"},
};
// clang-format on

} // namespace

// The list is built on the first call and every later call returns the same object.
const QList<SeedCity>& seedCities() {
    // A function-local static is initialised exactly once even when several threads call at the
    // same time, which is what lets any thread use the list.
    static const QList<SeedCity> cities = [] {
        QList<SeedCity> out;
        // The output keeps the table's row order, the order in which seed() hands out shared keys.
        for (const Row& r : kRows) {
            SeedCity c;
            c.name = QString::fromUtf8(r.name);
            c.arabic = QString::fromUtf8(r.arabic);
            // QLatin1String fits because country codes are ASCII; Arabic text in the other fields
            // would be garbled if read this way.
            c.country = QLatin1String(r.country);
            // SkipEmptyParts drops the empty pieces a doubled or trailing "|" would give, and an
            // empty spellings text gives an empty list rather than one empty spelling.
            c.spellings = QString::fromUtf8(r.spellings).split(QLatin1Char('|'), Qt::SkipEmptyParts);
            out << c;
        }
        return out;
    }();
    return cities;
}

} // namespace quillerby
