<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>AccountingPosting</name>
    <message>
        <source>The following products do not have an SKU in<byte value="xd"/>The online store:<byte value="xd"/></source>
        <translation>المنتجات التالية ليس لها رمز منتج (SKU) في<byte value="xd"/>المتجر الإلكتروني:<byte value="xd"/></translation>
    </message>
    <message>
        <source>Please add an SKU for these products first and</source>
        <translation>يرجى إضافة رمز منتج لهذه المنتجات أولًا</translation>
    </message>
    <message>
        <source>then update the list of ordrs again</source>
        <translation>ثم تحديث قائمة الطلبات مرة أخرى</translation>
    </message>
    <message>
        <source>The following products do not have  SKU in<byte value="xd"/>Al-Ameen Accounting system:<byte value="xd"/><byte value="xd"/></source>
        <translation>المنتجات التالية ليس لها رمز منتج (SKU) في<byte value="xd"/>نظام الأمين المحاسبي:<byte value="xd"/><byte value="xd"/></translation>
    </message>
    <message>
        <source>Please add  SKU for these products  and</source>
        <translation>يرجى إضافة رمز منتج لهذه المنتجات</translation>
    </message>
    <message>
        <source>then update the list of orders again</source>
        <translation>ثم تحديث قائمة الطلبات مرة أخرى</translation>
    </message>
    <message>
        <source>The accounting database has no bill type with Type 1 and SortNum 2.</source>
        <translation>لا يوجد في قاعدة البيانات المحاسبية نوع فاتورة بالنوع 1 والترتيب 2 (Type 1, SortNum 2).</translation>
    </message>
    <message>
        <source>Order %1: %2</source>
        <translation>الطلب %1: %2</translation>
    </message>
    <message>
        <source>Too Many prodcuts do not have SKU</source>
        <translation>منتجات كثيرة ليس لها رمز منتج (SKU)</translation>
    </message>
    <message>
        <source>Accounting System Successfully updated </source>
        <translation>تم تحديث النظام المحاسبي بنجاح </translation>
    </message>
    <message>
        <source>No order was selected </source>
        <translation>لم يتم تحديد أي طلب </translation>
    </message>
    <message>
        <source>The accounting database needs a name.</source>
        <translation>قاعدة البيانات المحاسبية تحتاج إلى اسم.</translation>
    </message>
    <message>
        <source>The database %1 exists already.</source>
        <translation>قاعدة البيانات %1 موجودة مسبقًا.</translation>
    </message>
    <message>
        <source>The file %1 exists already.</source>
        <translation>الملف %1 موجود مسبقًا.</translation>
    </message>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>تعذّر إنشاء %1: %2</translation>
    </message>
    <message>
        <source>The accounting system&apos;s bills have no discount column, so the discount and fees of these orders are not on their bills: %1</source>
        <translation>فواتير النظام المحاسبي لا تحتوي على عمود للخصم، لذا لم يُدرج الخصم والرسوم لهذه الطلبات في فواتيرها: %1</translation>
    </message>
    <message>
        <source>It is not among the orders of the last retrieval.</source>
        <translation>ليس من الطلبات التي جُلبت في آخر مرة.</translation>
    </message>
</context>
<context>
    <name>CityTable</name>
    <message>
        <source>Choose the city to merge into.</source>
        <translation>اختر المدينة التي تريد الدمج فيها.</translation>
    </message>
    <message>
        <source>Choose the names to merge.</source>
        <translation>اختر الأسماء التي تريد دمجها.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is already a name of %2.</source>
        <translation>«%1» اسم للمدينة %2 من قبل.</translation>
    </message>
    <message>
        <source>There is no merge %1 to undo.</source>
        <translation>لا يوجد دمج رقم %1 للتراجع عنه.</translation>
    </message>
    <message>
        <source>Undo the later merges into %1 first.</source>
        <translation>تراجع أولًا عن عمليات الدمج اللاحقة في %1.</translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>Unexpected argument: %1</source>
        <translation>وسيط غير متوقع: %1</translation>
    </message>
    <message>
        <source>Option %1 needs a value</source>
        <translation>الخيار %1 يحتاج إلى قيمة</translation>
    </message>
    <message>
        <source>Option --%1 is required</source>
        <translation>الخيار ‎--%1 مطلوب</translation>
    </message>
    <message>
        <source>Unknown option --%1</source>
        <translation>خيار غير معروف: ‎--%1</translation>
    </message>
    <message>
        <source>%1 does not exist; run quillerby-cli setup first.</source>
        <translation>الملف %1 غير موجود؛ شغّل quillerby-cli setup أولًا.</translation>
    </message>
    <message>
        <source>Database ready: %1</source>
        <translation>قاعدة البيانات جاهزة: %1</translation>
    </message>
    <message>
        <source>Language set to %1 in %2</source>
        <translation>تم تعيين اللغة إلى %1 في %2</translation>
    </message>
    <message>
        <source>--engine must be sqlite or mssql</source>
        <translation>يجب أن تكون قيمة ‎--engine إما sqlite أو mssql</translation>
    </message>
    <message>
        <source>--auth must be windows or server</source>
        <translation>يجب أن تكون قيمة ‎--auth إما windows أو server</translation>
    </message>
    <message>
        <source>--integration needs --accounting-db</source>
        <translation>الخيار ‎--integration يحتاج إلى ‎--accounting-db</translation>
    </message>
    <message>
        <source>Settings saved to %1</source>
        <translation>تم حفظ الإعدادات في %1</translation>
    </message>
    <message>
        <source>Please fill in all fields before proceeding</source>
        <translation>يرجى تعبئة جميع الحقول قبل المتابعة</translation>
    </message>
    <message>
        <source>No shop is connected; run quillerby-cli store-test first.</source>
        <translation>لا يوجد متجر متصل؛ شغّل quillerby-cli store-test أولًا.</translation>
    </message>
    <message>
        <source>This process takes some time to fetch orders<byte value="xd"/> from your online store do you want to continue? <byte value="xd"/> Click Yes to continue or No to cancel the process</source>
        <translation>تستغرق هذه العملية بعض الوقت لجلب الطلبات<byte value="xd"/> من متجرك الإلكتروني، هل تريد المتابعة؟ <byte value="xd"/> اختر نعم للمتابعة أو لا لإلغاء العملية</translation>
    </message>
    <message>
        <source>The shop reports %1 orders</source>
        <translation>عدد الطلبات في المتجر: %1</translation>
    </message>
    <message>
        <source>%1 of %2 orders</source>
        <translation>%1 من %2 طلب</translation>
    </message>
    <message>
        <source>Your data is up to date</source>
        <translation>بياناتك محدّثة</translation>
    </message>
    <message>
        <source>%1 added, %2 status changes (%3 back in processing), %4 line items</source>
        <translation>طلبات مضافة: %1، تغييرات في الحالة: %2 (منها %3 عادت إلى قيد التنفيذ)، بنود الطلبات: %4</translation>
    </message>
    <message>
        <source>Orders have been successfully fetched from the online store</source>
        <translation>تم جلب الطلبات من المتجر الإلكتروني بنجاح</translation>
    </message>
    <message>
        <source>The shop reports %1 products</source>
        <translation>عدد المنتجات في المتجر: %1</translation>
    </message>
    <message>
        <source>%1 of %2 products</source>
        <translation>%1 من %2 منتج</translation>
    </message>
    <message>
        <source>%1 products synchronised</source>
        <translation>تمت مزامنة المنتجات: %1</translation>
    </message>
    <message>
        <source>%1 orders waiting to be processed</source>
        <translation>عدد الطلبات قيد التنفيذ: %1</translation>
    </message>
    <message>
        <source>--action must be trash, on-hold, completed or cancelled</source>
        <translation>يجب أن تكون قيمة ‎--action إحدى: trash أو on-hold أو completed أو cancelled</translation>
    </message>
    <message>
        <source>--orders needs at least one order number</source>
        <translation>الخيار ‎--orders يحتاج إلى رقم طلب واحد على الأقل</translation>
    </message>
    <message>
        <source>Order %1 is not among the orders of the last retrieval.</source>
        <translation>الطلب %1 ليس من الطلبات التي جُلبت في آخر مرة.</translation>
    </message>
    <message>
        <source>Accounting stand-in %1 created with %2 materials</source>
        <translation>تم إنشاء البديل المحاسبي %1، عدد المواد: %2</translation>
    </message>
    <message>
        <source>The accounting integration is off; turn it on with quillerby-cli setup --integration.</source>
        <translation>الربط بالنظام المحاسبي غير مفعّل؛ فعّله بالأمر quillerby-cli setup --integration.</translation>
    </message>
    <message>
        <source>%1 needs the program&apos;s graphical session</source>
        <translation>الأمر %1 يحتاج إلى الجلسة الرسومية للبرنامج</translation>
    </message>
    <message>
        <source>Cannot create the folder %1</source>
        <translation>تعذّر إنشاء المجلد %1</translation>
    </message>
    <message>
        <source>print-invoices needs one of --pdf, --png and --printer</source>
        <translation>الأمر print-invoices يحتاج إلى أحد الخيارات ‎--pdf أو ‎--png أو ‎--printer</translation>
    </message>
    <message>
        <source>Invoices</source>
        <translation>الفواتير</translation>
    </message>
    <message>
        <source>%1 invoices, %2 pages: %3</source>
        <translation>عدد الفواتير %1، وعدد الصفحات %2، في: %3</translation>
    </message>
    <message>
        <source>report needs monthly, best-selling, payment-method or customers</source>
        <translation>الأمر report يحتاج إلى monthly أو best-selling أو payment-method أو customers</translation>
    </message>
    <message>
        <source>report needs one of --pdf, --xlsx or --html</source>
        <translation>الأمر report يحتاج إلى أحد الخيارات ‎--pdf أو ‎--xlsx أو ‎--html</translation>
    </message>
    <message>
        <source>Unknown report %1</source>
        <translation>تقرير غير معروف: %1</translation>
    </message>
    <message>
        <source>%1, %2 pages: %3</source>
        <translation>%1، عدد الصفحات %2، في: %3</translation>
    </message>
    <message>
        <source>%1 pages: %2</source>
        <translation>عدد الصفحات %1، في: %2</translation>
    </message>
    <message>
        <source>query takes one SQL statement</source>
        <translation>الأمر query يأخذ عبارة SQL واحدة</translation>
    </message>
    <message>
        <source>Unknown option %1</source>
        <translation>خيار غير معروف: %1</translation>
    </message>
    <message>
        <source>No command given</source>
        <translation>لم يُحدَّد أي أمر</translation>
    </message>
    <message>
        <source>%1 is done by %2, which is missing</source>
        <translation>الأمر %1 يُنفّذه %2، وهو غير موجود</translation>
    </message>
    <message>
        <source>Unknown command %1</source>
        <translation>أمر غير معروف: %1</translation>
    </message>
    <message>
        <source>Usage: quillerby-cli [--home DIR] [--documents DIR] COMMAND [OPTIONS]

Commands:
  setup --engine sqlite [--database-file PATH] [--language en|ar]
  setup --engine mssql --server NAME [--auth windows|server --user U --password P] [--local-db NAME]
        [--integration --accounting-db NAME]
        [--own-accounts --customer-account CODE --child-account CODE]
      Writes config.ini, installs the shipped invoice templates where missing (as the program&apos;s start
      does), then creates or updates the database.
  setup --language en|ar
      Sets the language of the desktop program&apos;s windows in config.ini.
  init-db
      Installs the shipped invoice templates where missing, then creates or updates the database named
      in config.ini.
  store-test --url URL --key KEY --secret SECRET
      Tests the shop connection, stores it and registers it with the relay service.
  sync-orders [--yes]
      Fetches the orders created or changed since the last run into the order history.
  sync-products
      Copies the products changed since the last run.
  retrieve [--yes]
      Fetches the orders waiting to be processed into the working tables; prints one tab-separated line
      per order with the list&apos;s 24 cells, then the count and the total. Asks first when another program
      shows the orders of the last retrieval (--yes: go on without asking).
  apply --action trash|on-hold|completed|cancelled --orders ID[,ID...]
      Changes the status of orders of the last retrieval on the shop; prints each order&apos;s new status.
  accounting-standin --create NAME [--materials-from-shop] [--leave-out N]
      Creates a stand-in of the accounting system&apos;s database on the configured engine (SQL Server: a
      database; embedded: a file beside the program&apos;s database), with one material per SKU of the
      connected shop&apos;s products when asked (all but N of them with --leave-out).
  post-accounting --orders ID[,ID...]
      Posts orders of the last retrieval as bills into the accounting database (integration on).
  print-invoices --orders ID[,ID...] [--template FILE] (--pdf OUT | --png DIR | --printer NAME)
      Renders the invoices of orders of the last retrieval, one after the other in the order given, into
      one PDF, PNG pages (DIR/page-1.png, ...) or a printer (&quot;default&quot;: the system&apos;s default printer),
      with the default template unless --template names another; the built-in receipt stands in when
      the template cannot be loaded, and standard error says why.
  report monthly|best-selling|payment-method|customers (--pdf OUT | --xlsx OUT | --html OUT)
      Lays out a sales report or the customer list as the program shows it and writes it. The monthly
      report reads reports/salesByYear.fr3 in the current directory, or writes the built-in design
      there, making the folder when missing (where it cannot, the built-in design is used and standard
      error says so).
  render --template FILE --pdf OUT [--order ID]
      Renders any template against the program&apos;s database, for checking it by hand; the datasets
      &quot;order head&quot; and &quot;prod details&quot; hold order ID of the last retrieval (no rows without --order).
  query &quot;SQL&quot;
      Runs one statement on the program&apos;s database; rows are printed tab-separated after a header.
</source>
        <translation>الاستخدام: quillerby-cli [--home DIR] [--documents DIR] COMMAND [OPTIONS]

الأوامر:
  setup --engine sqlite [--database-file PATH] [--language en|ar]
  setup --engine mssql --server NAME [--auth windows|server --user U --password P] [--local-db NAME]
        [--integration --accounting-db NAME]
        [--own-accounts --customer-account CODE --child-account CODE]
      يكتب الملف config.ini، ويثبّت قوالب الفواتير المرفقة بالبرنامج إن لم تكن موجودة (كما يفعل البرنامج
      عند تشغيله)، ثم ينشئ قاعدة البيانات أو يحدّثها.
  setup --language en|ar
      يحدد لغة نوافذ البرنامج في الملف config.ini.
  init-db
      يثبّت قوالب الفواتير المرفقة بالبرنامج إن لم تكن موجودة، ثم ينشئ قاعدة البيانات المذكورة
      في config.ini أو يحدّثها.
  store-test --url URL --key KEY --secret SECRET
      يختبر الاتصال بالمتجر ويحفظه ويسجّله لدى خدمة الوسيط.
  sync-orders [--yes]
      يجلب إلى سجل الطلبات الطلبات التي أُنشئت أو تغيّرت منذ آخر تشغيل.
  sync-products
      ينسخ المنتجات التي تغيّرت منذ آخر تشغيل.
  retrieve [--yes]
      يجلب الطلبات قيد التنفيذ إلى جداول العمل، ويطبع سطرًا لكل طلب بخلايا القائمة الأربع والعشرين
      مفصولة بعلامات الجدولة، ثم العدد والإجمالي. ويسأل أولًا إذا كان برنامج آخر يعرض طلبات آخر جلب
      (‎--yes: المتابعة دون سؤال).
  apply --action trash|on-hold|completed|cancelled --orders ID[,ID...]
      يغيّر في المتجر حالة طلبات من آخر جلب، ويطبع الحالة الجديدة لكل طلب.
  accounting-standin --create NAME [--materials-from-shop] [--leave-out N]
      ينشئ بديلًا تجريبيًا لقاعدة بيانات النظام المحاسبي على المحرك المحدد (SQL Server: قاعدة بيانات؛
      المحرك المدمج: ملف بجوار قاعدة بيانات البرنامج)، وعند الطلب مادةً لكل رمز منتج من منتجات المتجر
      المتصل (كلها عدا N منها مع ‎--leave-out).
  post-accounting --orders ID[,ID...]
      يرحّل طلبات من آخر جلب كفواتير مبيعات إلى قاعدة البيانات المحاسبية (عند تفعيل الربط).
  print-invoices --orders ID[,ID...] [--template FILE] (--pdf OUT | --png DIR | --printer NAME)
      يُخرج فواتير طلبات من آخر جلب، واحدة تلو الأخرى بالترتيب المعطى، في ملف PDF واحد
      أو صفحات PNG ‏(DIR/page-1.png، ...) أو على طابعة (&quot;default&quot;: الطابعة الافتراضية للنظام)،
      بالقالب الافتراضي ما لم يحدد ‎--template قالبًا آخر؛ ويحل الإيصال المدمج محل القالب
      إذا تعذّر تحميله، مع ذكر السبب في مخرج الأخطاء.
  report monthly|best-selling|payment-method|customers (--pdf OUT | --xlsx OUT | --html OUT)
      يُعدّ تقرير مبيعات أو قائمة العملاء كما يعرضها البرنامج ويكتبه. يقرأ التقرير الشهري
      الملف reports/salesByYear.fr3 في المجلد الحالي، أو يكتب فيه التصميم المدمج، وينشئ المجلد
      إن لم يكن موجودًا (وإن تعذّر ذلك استُخدم التصميم المدمج وذُكر ذلك في
      مخرج الأخطاء).
  render --template FILE --pdf OUT [--order ID]
      يُخرج أي قالب على بيانات البرنامج لفحصه يدويًا؛ تحمل مجموعتا البيانات
      &quot;order head&quot; و&quot;prod details&quot; الطلب ID من آخر جلب (بلا صفوف دون ‎--order).
  query &quot;SQL&quot;
      ينفّذ عبارة واحدة على قاعدة بيانات البرنامج؛ وتُطبع الصفوف بعد سطر العناوين مفصولة بعلامات الجدولة.
</translation>
    </message>
    <message>
        <source>No invoice template is set as the default; printing the built-in receipt.</source>
        <translation>لم يُعيَّن أي قالب فاتورة كقالب افتراضي؛ سيُطبع الإيصال المدمج.</translation>
    </message>
    <message>
        <source>Template %1 could not be loaded: %2; printing the built-in receipt.</source>
        <translation>تعذّر تحميل القالب %1: %2؛ سيُطبع الإيصال المدمج.</translation>
    </message>
    <message>
        <source>  cities list | unmatched | merges
      Prints the city table&apos;s cities with their orders, the city texts of the orders that match no city
      with theirs (most first), or the merges in force (newest first), tab-separated.
  cities merge --into NAME NAME [NAME...]
      Makes the names spellings of the city NAME (a new city when it matches none); prints the merge&apos;s
      number. The orders&apos; own city texts are not changed.
  cities undo MERGE
      Takes merge number MERGE back.
</source>
        <translation>  cities list | unmatched | merges
      يطبع مدن جدول المدن مع طلباتها، أو أسماء المدن في الطلبات التي لا تطابق أي مدينة مع طلباتها (الأكثر
      أولًا)، أو عمليات الدمج السارية (الأحدث أولًا)، مفصولة بعلامات الجدولة.
  cities merge --into NAME NAME [NAME...]
      يجعل الأسماء أسماءً للمدينة NAME (مدينة جديدة إن لم تطابق أي مدينة)، ويطبع رقم عملية الدمج. لا تتغير
      أسماء المدن المحفوظة في الطلبات.
  cities undo MERGE
      يتراجع عن عملية الدمج رقم MERGE.
</translation>
    </message>
    <message>
        <source>cities needs list, unmatched, merges, merge or undo</source>
        <translation>يحتاج cities إلى list أو unmatched أو merges أو merge أو undo</translation>
    </message>
    <message>
        <source>cities merge needs --into NAME and at least one name</source>
        <translation>يحتاج cities merge إلى ‎--into NAME‎ واسم واحد على الأقل</translation>
    </message>
    <message>
        <source>Merge %1: %2 into %3</source>
        <translation>الدمج %1: %2 في %3</translation>
    </message>
    <message>
        <source>cities undo needs the number of a merge</source>
        <translation>يحتاج cities undo إلى رقم عملية الدمج</translation>
    </message>
    <message>
        <source>Merge %1 undone</source>
        <translation>تم التراجع عن الدمج %1</translation>
    </message>
    <message>
        <source>  reconcile [--from DATE --to DATE] [--csv OUT]
      Compares the shop, the order history and (integration on) the accounting bills for the orders
      created in a period (dates yyyy-mm-dd, both included; default: the current month); prints the
      summary and the differences, and writes the differences to OUT as CSV. Exit code 0 when all
      agree, 3 when there are differences, 1 on an error.
</source>
        <translation>  reconcile [--from DATE --to DATE] [--csv OUT]
      يقارن المتجر وسجل الطلبات و(عند الربط) فواتير المبيعات في النظام المحاسبي للطلبات المُنشأة في
      فترة (التواريخ بصيغة yyyy-mm-dd، ويدخل اليومان الأول والأخير فيها؛ الافتراضي: الشهر الحالي)؛ يطبع
      الملخص والفروق، ويكتب الفروق إلى OUT بصيغة CSV. رمز الخروج 0 عند تطابق الجميع، و3 عند وجود فروق،
      و1 عند حدوث خطأ.
</translation>
    </message>
    <message>
        <source>--%1 must be a date written yyyy-mm-dd</source>
        <translation>يجب أن يكون ‎--%1 تاريخًا بصيغة yyyy-mm-dd</translation>
    </message>
    <message>
        <source>--from and --to go together</source>
        <translation>يجب استخدام ‎--from و‎--to معًا</translation>
    </message>
    <message>
        <source>Reconciliation of the orders of %1 to %2</source>
        <translation>مطابقة طلبات الفترة من %1 إلى %2</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>Shop</source>
        <translation>المتجر</translation>
    </message>
    <message>
        <source>Local history</source>
        <translation>سجل الطلبات المحلي</translation>
    </message>
    <message>
        <source>Accounting</source>
        <translation>النظام المحاسبي</translation>
    </message>
    <message>
        <source>(not on the shop)</source>
        <translation>(غير موجود في المتجر)</translation>
    </message>
    <message>
        <source>Everything agrees.</source>
        <translation>كل شيء متطابق.</translation>
    </message>
    <message>
        <source>Differences: %1</source>
        <translation>عدد الفروق: %1</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>الفرق</translation>
    </message>
</context>
<context>
    <name>Configuration</name>
    <message>
        <source>LocalDatabase &quot;%1&quot; in config.ini is not a valid database name (letters, digits and &quot;_&quot; only).</source>
        <translation>اسم قاعدة البيانات LocalDatabase ‏&quot;%1&quot; في config.ini غير صالح (يُسمح بالحروف والأرقام و&quot;_&quot; فقط).</translation>
    </message>
    <message>
        <source>The configuration file %1 cannot be used as it is:</source>
        <translation>لا يمكن استخدام ملف الإعدادات %1 على حاله:</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The file was not changed. Mend it in the settings window and save, or edit it by hand.</source>
        <translation><byte value="xd"/>
لم يتم تغيير الملف. صحّحه في نافذة الإعدادات ثم احفظ، أو عدّله يدويًا.</translation>
    </message>
    <message>
        <source>line %1, &quot;%2&quot;, is not a [section], a key=value line or a comment.</source>
        <translation>السطر %1، &quot;%2&quot;، ليس [قسمًا] ولا سطرًا بصيغة key=value ولا تعليقًا.</translation>
    </message>
    <message>
        <source>Password is not a password as the program writes it (Base64 text of UTF-8 bytes).</source>
        <translation>كلمة المرور Password ليست بالصيغة التي يكتبها البرنامج (نص Base64 لبايتات UTF-8).</translation>
    </message>
    <message>
        <source>Engine &quot;%1&quot; is not known; it must be sqlite or mssql.</source>
        <translation>المحرك Engine ‏&quot;%1&quot; غير معروف؛ يجب أن يكون sqlite أو mssql.</translation>
    </message>
    <message>
        <source>The per-user settings folder is unknown.</source>
        <translation>مجلد الإعدادات الخاص بالمستخدم غير معروف.</translation>
    </message>
    <message>
        <source>Cannot create the folder %1</source>
        <translation>تعذّر إنشاء المجلد %1</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>تعذّرت قراءة %1: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>تعذّرت الكتابة في %1: %2</translation>
    </message>
    <message>
        <source>Cannot protect %1: the current user is unknown (error %2).</source>
        <translation>تعذّرت حماية %1: المستخدم الحالي غير معروف (الخطأ %2).</translation>
    </message>
    <message>
        <source>Cannot protect %1 (error %2).</source>
        <translation>تعذّرت حماية %1 (الخطأ %2).</translation>
    </message>
    <message>
        <source>Cannot protect %1.</source>
        <translation>تعذّرت حماية %1.</translation>
    </message>
</context>
<context>
    <name>DataModule</name>
    <message>
        <source>The database could not be opened.</source>
        <translation>تعذّر فتح قاعدة البيانات.</translation>
    </message>
    <message>
        <source>The database file %1 cannot be read: %2</source>
        <translation>تعذّرت قراءة ملف قاعدة البيانات %1: %2</translation>
    </message>
    <message>
        <source>The file %1 is not a SQLite database. It was left as it is; choose another file in the settings.</source>
        <translation>الملف %1 ليس قاعدة بيانات SQLite. تُرك كما هو؛ اختر ملفًا آخر في الإعدادات.</translation>
    </message>
    <message>
        <source>The database file %1 is read-only; the program must be able to write to it. It was left as it is.</source>
        <translation>ملف قاعدة البيانات %1 للقراءة فقط، ويجب أن يتمكن البرنامج من الكتابة فيه. تُرك كما هو.</translation>
    </message>
    <message>
        <source>The database connection is not configured.</source>
        <translation>الاتصال بقاعدة البيانات غير مُعدّ.</translation>
    </message>
    <message>
        <source>No accounting database is named in the settings.</source>
        <translation>لم تُحدَّد قاعدة بيانات محاسبية في الإعدادات.</translation>
    </message>
    <message>
        <source>The database file %1 does not exist.</source>
        <translation>ملف قاعدة البيانات %1 غير موجود.</translation>
    </message>
    <message>
        <source>Cannot create the folder of %1</source>
        <translation>تعذّر إنشاء مجلد %1</translation>
    </message>
</context>
<context>
    <name>Database</name>
    <message>
        <source>The database connection is not open.</source>
        <translation>الاتصال بقاعدة البيانات غير مفتوح.</translation>
    </message>
</context>
<context>
    <name>DatabaseLock</name>
    <message>
        <source>The database stayed busy with other work (tried %1 times): %2</source>
        <translation>بقيت قاعدة البيانات مشغولة بعمل آخر (عدد المحاولات: %1): %2</translation>
    </message>
    <message>
        <source>The lock file %1 cannot be locked (error %2).</source>
        <translation>تعذّر قفل ملف القفل %1 (الخطأ %2).</translation>
    </message>
    <message>
        <source>The lock file %1 cannot be locked: %2</source>
        <translation>تعذّر قفل ملف القفل %1: %2</translation>
    </message>
    <message>
        <source>The lock file %1 cannot be opened: %2</source>
        <translation>تعذّر فتح ملف القفل %1: %2</translation>
    </message>
    <message>
        <source>Another synchronisation of this database is running.</source>
        <translation>توجد مزامنة أخرى جارية لقاعدة البيانات هذه.</translation>
    </message>
    <message>
        <source>Another synchronisation of this database is running on %1 since %2</source>
        <translation>توجد مزامنة أخرى جارية لقاعدة البيانات هذه على %1 منذ %2</translation>
    </message>
    <message>
        <source>Orders are being processed on another computer; refresh anyway?</source>
        <translation>تجري معالجة الطلبات على جهاز آخر؛ هل تريد التحديث على أي حال؟</translation>
    </message>
    <message>
        <source>Orders are being processed on %1; refresh anyway?</source>
        <translation>تجري معالجة الطلبات على %1؛ هل تريد التحديث على أي حال؟</translation>
    </message>
    <message>
        <source>The orders waiting to be processed are being retrieved or posted elsewhere; try again when that has finished.</source>
        <translation>يجري جلب الطلبات قيد التنفيذ أو ترحيلها في مكان آخر؛ حاول مرة أخرى بعد انتهاء ذلك.</translation>
    </message>
    <message>
        <source>The orders waiting to be processed are being retrieved or posted on %1 since %2; try again when that has finished.</source>
        <translation>يجري جلب الطلبات قيد التنفيذ أو ترحيلها على %1 منذ %2؛ حاول مرة أخرى بعد انتهاء ذلك.</translation>
    </message>
    <message>
        <source>The accounting system is being updated elsewhere; try again when that has finished.</source>
        <translation>يجري تحديث النظام المحاسبي في مكان آخر؛ حاول مرة أخرى بعد انتهاء ذلك.</translation>
    </message>
    <message>
        <source>The accounting system is being updated on %1 since %2; try again when that has finished.</source>
        <translation>يجري تحديث النظام المحاسبي على %1 منذ %2؛ حاول مرة أخرى بعد انتهاء ذلك.</translation>
    </message>
</context>
<context>
    <name>DatabaseSetup</name>
    <message>
        <source>there is no account with code </source>
        <translation>لا يوجد حساب بالرمز </translation>
    </message>
    <message>
        <source>customer account cannot be empty</source>
        <translation>لا يمكن أن يكون حساب العملاء فارغًا</translation>
    </message>
    <message>
        <source>Successfully connected...<byte value="xd"/>
customer account will be </source>
        <translation>تم الاتصال بنجاح...<byte value="xd"/>
سيكون حساب العملاء </translation>
    </message>
    <message>
        <source>Child customers account will be </source>
        <translation>وسيكون حساب العملاء الفرعي </translation>
    </message>
    <message>
        <source>Successfully connected...<byte value="xd"/>
</source>
        <translation>تم الاتصال بنجاح...<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Connection failed: <byte value="xd"/></source>
        <translation>فشل الاتصال: <byte value="xd"/></translation>
    </message>
</context>
<context>
    <name>Json</name>
    <message>
        <source>The answer has no element %1 (it has %2).</source>
        <translation>لا يحتوي الرد على العنصر %1 (عدد عناصره %2).</translation>
    </message>
    <message>
        <source>The answer has no object where the member &quot;%1&quot; was expected.</source>
        <translation>لا يحتوي الرد على كائن في الموضع المتوقع للعضو &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>The answer lacks the member &quot;%1&quot;.</source>
        <translation>يفتقد الرد إلى العضو &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>The answer&apos;s member &quot;%1&quot; is a list or an object where a text was expected.</source>
        <translation>العضو &quot;%1&quot; في الرد قائمة أو كائن، والمتوقع نص.</translation>
    </message>
    <message>
        <source>The answer is too large (%1 bytes).</source>
        <translation>الرد كبير جدًا (%1 بايت).</translation>
    </message>
    <message>
        <source>the text is empty</source>
        <translation>النص فارغ</translation>
    </message>
    <message>
        <source>unexpected text after the end of the value</source>
        <translation>نص غير متوقع بعد نهاية القيمة</translation>
    </message>
    <message>
        <source>The answer is not valid JSON: %1 at offset %2 (line %3, column %4).</source>
        <translation>الرد ليس JSON صالحًا: %1 عند الموضع %2 (السطر %3، العمود %4).</translation>
    </message>
    <message>
        <source>the text ends too early</source>
        <translation>ينتهي النص قبل أوانه</translation>
    </message>
    <message>
        <source>unexpected character &apos;%1&apos;</source>
        <translation>حرف غير متوقع &apos;%1&apos;</translation>
    </message>
    <message>
        <source>unexpected byte 0x%1</source>
        <translation>بايت غير متوقع 0x%1</translation>
    </message>
    <message>
        <source>unknown word (expected &quot;%1&quot;)</source>
        <translation>كلمة غير معروفة (المتوقع &quot;%1&quot;)</translation>
    </message>
    <message>
        <source>nesting deeper than %1 levels</source>
        <translation>تداخل أعمق من %1 من المستويات</translation>
    </message>
    <message>
        <source>incomplete \u escape</source>
        <translation>تسلسل \u غير مكتمل</translation>
    </message>
    <message>
        <source>invalid \u escape</source>
        <translation>تسلسل \u غير صالح</translation>
    </message>
    <message>
        <source>string without its closing quote</source>
        <translation>نص بلا علامة اقتباس ختامية</translation>
    </message>
    <message>
        <source>control character inside a string</source>
        <translation>حرف تحكم داخل نص</translation>
    </message>
    <message>
        <source>invalid escape in a string</source>
        <translation>تسلسل هروب غير صالح في نص</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>Language &quot;%1&quot; is not known; it must be en or ar.</source>
        <translation>اللغة &quot;%1&quot; غير معروفة؛ يجب أن تكون en أو ar.</translation>
    </message>
</context>
<context>
    <name>OrderRetrieval</name>
    <message>
        <source>An element of the answer is not an order object.</source>
        <translation>أحد عناصر الرد ليس كائن طلب.</translation>
    </message>
    <message>
        <source>Order %1: %2</source>
        <translation>الطلب %1: %2</translation>
    </message>
    <message>
        <source>The retrieval was stopped.</source>
        <translation>تم إيقاف جلب الطلبات.</translation>
    </message>
    <message>
        <source>The answer is not a list of orders.</source>
        <translation>الرد ليس قائمة طلبات.</translation>
    </message>
    <message>
        <source>An amount is not a finite number.</source>
        <translation>أحد المبالغ ليس رقمًا صالحًا.</translation>
    </message>
</context>
<context>
    <name>OrderSync</name>
    <message>
        <source>The shop&apos;s answer is not a list of orders.</source>
        <translation>رد المتجر ليس قائمة طلبات.</translation>
    </message>
    <message>
        <source>The shop answered page %1 with a web page (%2 %3%4) instead of JSON: a plugin, the host or a firewall answered in its place.</source>
        <translation>ردّ المتجر على الصفحة %1 بصفحة ويب (%2 %3%4) بدلًا من JSON: ردّت إضافة أو الاستضافة أو جدار حماية بدلًا منه.</translation>
    </message>
    <message>
        <source>The shop&apos;s answer for page %1 is not valid JSON (%2 bytes): %3</source>
        <translation>ردّ المتجر على الصفحة %1 ليس JSON صالحًا (%2 بايت): %3</translation>
    </message>
    <message>
        <source>The shop&apos;s answer for page %1 is not a JSON array.</source>
        <translation>ردّ المتجر على الصفحة %1 ليس مصفوفة JSON.</translation>
    </message>
    <message>
        <source>The shop&apos;s answer is not an order.</source>
        <translation>رد المتجر ليس طلبًا.</translation>
    </message>
</context>
<context>
    <name>ProcessedOrdersWindow</name>
    <message>
        <source>Sales By Cities</source>
        <translation>المبيعات حسب المدن</translation>
    </message>
    <message>
        <source>Top Products:</source>
        <translation>المنتجات الأكثر مبيعًا:</translation>
    </message>
    <message>
        <source>Top Devices:</source>
        <translation>الأجهزة الأكثر استخدامًا:</translation>
    </message>
    <message>
        <source>Payment Method</source>
        <translation>طريقة الدفع</translation>
    </message>
    <message>
        <source>Order No</source>
        <translation>رقم الطلب</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>التاريخ</translation>
    </message>
    <message>
        <source>Customer</source>
        <translation>العميل</translation>
    </message>
    <message>
        <source>Customer Note</source>
        <translation>ملاحظة العميل</translation>
    </message>
    <message>
        <source>Shipping</source>
        <translation>الشحن</translation>
    </message>
    <message>
        <source>Shipping Tax</source>
        <translation>ضريبة الشحن</translation>
    </message>
    <message>
        <source>Shipping Total</source>
        <translation>إجمالي الشحن</translation>
    </message>
    <message>
        <source>Cart Subtotal</source>
        <translation>المجموع الفرعي للسلة</translation>
    </message>
    <message>
        <source>Cart Tax</source>
        <translation>ضريبة السلة</translation>
    </message>
    <message>
        <source>Total Tax</source>
        <translation>إجمالي الضريبة</translation>
    </message>
    <message>
        <source>Other Fee</source>
        <translation>رسوم أخرى</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>الإجمالي</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>الهاتف</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>البريد الإلكتروني</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>الجهاز</translation>
    </message>
    <message>
        <source>State</source>
        <translation>المنطقة</translation>
    </message>
    <message>
        <source>City</source>
        <translation>المدينة</translation>
    </message>
    <message>
        <source>Addresss</source>
        <translation>العنوان</translation>
    </message>
    <message>
        <source>Post Code</source>
        <translation>الرمز البريدي</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>الدولة</translation>
    </message>
    <message>
        <source>Payment </source>
        <translation>طريقة الدفع </translation>
    </message>
    <message>
        <source>Status</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>Currency</source>
        <translation>العملة</translation>
    </message>
    <message>
        <source>Delivery Date</source>
        <translation>تاريخ التوصيل</translation>
    </message>
</context>
<context>
    <name>ProductSync</name>
    <message>
        <source>The shop&apos;s answer is not a list of products.</source>
        <translation>رد المتجر ليس قائمة منتجات.</translation>
    </message>
    <message>
        <source>Product %1</source>
        <translation>المنتج %1</translation>
    </message>
    <message>
        <source>Product without an id</source>
        <translation>منتج بلا معرّف</translation>
    </message>
</context>
<context>
    <name>ProgramSettings</name>
    <message>
        <source>The program setting &quot;%1&quot; is missing (NULL) in set000.</source>
        <translation>إعداد البرنامج &quot;%1&quot; مفقود (NULL) في الجدول set000.</translation>
    </message>
    <message>
        <source>The settings query returned no row.</source>
        <translation>لم يُرجع استعلام الإعدادات أي صف.</translation>
    </message>
    <message>
        <source>Conversion failed when converting the value &apos;%1&apos; to data type int.</source>
        <translation>فشل التحويل عند تحويل القيمة &apos;%1&apos; إلى النوع int.</translation>
    </message>
</context>
<context>
    <name>Prompter</name>
    <message>
        <source>Export</source>
        <translation>تصدير</translation>
    </message>
    <message>
        <source>Excel workbook (*.xlsx);;CSV (*.csv)</source>
        <translation>مصنف Excel ‏(*.xlsx);;CSV ‏(*.csv)</translation>
    </message>
    <message>
        <source>No printer is installed on this computer.<byte value="xd"/>Do you want to save a PDF file instead?</source>
        <translation>لا توجد طابعة مثبتة على هذا الحاسوب.<byte value="xd"/>هل تريد حفظ ملف PDF بدلاً من ذلك؟</translation>
    </message>
    <message>
        <source>Save as PDF</source>
        <translation>حفظ بصيغة PDF</translation>
    </message>
    <message>
        <source>PDF file (*.pdf)</source>
        <translation>ملف PDF ‏(*.pdf)</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>The theme &quot;Aqua Light Slate&quot; could not be loaded: %1</source>
        <translation>تعذّر تحميل السمة &quot;Aqua Light Slate&quot;: %1</translation>
    </message>
    <message>
        <source>The theme &quot;Aqua Light Slate&quot; is empty.</source>
        <translation>السمة &quot;Aqua Light Slate&quot; فارغة.</translation>
    </message>
    <message>
        <source>Group header: %1</source>
        <translation>رأس المجموعة: %1</translation>
    </message>
    <message>
        <source>Master data: %1</source>
        <translation>البيانات الرئيسية: %1</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>نص</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>صورة</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>خط</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>مستطيل</translation>
    </message>
    <message>
        <source>QR code</source>
        <translation>رمز QR</translation>
    </message>
    <message>
        <source>Report title</source>
        <translation>عنوان التقرير</translation>
    </message>
    <message>
        <source>Page header</source>
        <translation>رأس الصفحة</translation>
    </message>
    <message>
        <source>Column header</source>
        <translation>رأس الأعمدة</translation>
    </message>
    <message>
        <source>Group header</source>
        <translation>رأس المجموعة</translation>
    </message>
    <message>
        <source>Master data</source>
        <translation>البيانات الرئيسية</translation>
    </message>
    <message>
        <source>Group footer</source>
        <translation>تذييل المجموعة</translation>
    </message>
    <message>
        <source>Column footer</source>
        <translation>تذييل الأعمدة</translation>
    </message>
    <message>
        <source>Report summary</source>
        <translation>ملخص التقرير</translation>
    </message>
    <message>
        <source>Page footer</source>
        <translation>تذييل الصفحة</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>معلومات</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>تنبيه</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>خطأ</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأكيد</translation>
    </message>
</context>
<context>
    <name>Reconciliation</name>
    <message>
        <source>The period&apos;s first day must not come after its last day.</source>
        <translation>يجب ألا يقع اليوم الأول من الفترة بعد يومها الأخير.</translation>
    </message>
    <message>
        <source>The shop listed an order without an id.</source>
        <translation>أدرج المتجر طلبًا بلا رقم.</translation>
    </message>
    <message>
        <source>Not in the local history</source>
        <translation>غير موجود في سجل الطلبات المحلي</translation>
    </message>
    <message>
        <source>Trashed on the shop</source>
        <translation>نُقل إلى سلة المهملات في المتجر</translation>
    </message>
    <message>
        <source>Deleted on the shop</source>
        <translation>محذوف من المتجر</translation>
    </message>
    <message>
        <source>Status differs</source>
        <translation>الحالة مختلفة</translation>
    </message>
    <message>
        <source>Total differs</source>
        <translation>الإجمالي مختلف</translation>
    </message>
    <message>
        <source>Refund not in the local figures</source>
        <translation>استرداد لا تظهره الأرقام المحلية</translation>
    </message>
    <message>
        <source>Completed without a bill</source>
        <translation>مكتمل دون فاتورة مبيعات</translation>
    </message>
    <message>
        <source>Bill for a cancelled order</source>
        <translation>فاتورة مبيعات لطلب ملغي</translation>
    </message>
    <message>
        <source>Bill for a refunded order</source>
        <translation>فاتورة مبيعات لطلب مسترد</translation>
    </message>
    <message>
        <source>Bill for a trashed order</source>
        <translation>فاتورة مبيعات لطلب في سلة المهملات</translation>
    </message>
    <message>
        <source>Bill for an order not on the shop</source>
        <translation>فاتورة مبيعات لطلب غير موجود في المتجر</translation>
    </message>
    <message>
        <source>Bill total differs</source>
        <translation>إجمالي فاتورة المبيعات مختلف</translation>
    </message>
    <message>
        <source>Billed twice</source>
        <translation>أكثر من فاتورة مبيعات للطلب نفسه</translation>
    </message>
    <message>
        <source>Sync this order again.</source>
        <translation>أعد مزامنة هذا الطلب.</translation>
    </message>
    <message>
        <source>Sync this order again: the history then keeps it as trashed.</source>
        <translation>أعد مزامنة هذا الطلب: يحفظه السجل بعدها في سلة المهملات.</translation>
    </message>
    <message>
        <source>Sync this order again to remove it from the history.</source>
        <translation>أعد مزامنة هذا الطلب لإزالته من السجل.</translation>
    </message>
    <message>
        <source>Sync this order again: the history keeps the total of the order&apos;s first synchronisation.</source>
        <translation>أعد مزامنة هذا الطلب: يحتفظ السجل بالإجمالي الذي جاء مع أول مزامنة للطلب.</translation>
    </message>
    <message>
        <source>The history keeps the full total: enter the refund of %1 in the accounting system.</source>
        <translation>يحتفظ السجل بالإجمالي كاملًا: سجّل استرداد %1 في النظام المحاسبي.</translation>
    </message>
    <message>
        <source>Enter the order&apos;s bill in the accounting system.</source>
        <translation>أدخل فاتورة مبيعات الطلب في النظام المحاسبي.</translation>
    </message>
    <message>
        <source>Cancel bill %1 in the accounting system, or enter a return for it.</source>
        <translation>ألغِ فاتورة المبيعات %1 في النظام المحاسبي، أو أدخل مرتجعًا لها.</translation>
    </message>
    <message>
        <source>Correct the total of bill %1 in the accounting system.</source>
        <translation>صحّح إجمالي فاتورة المبيعات %1 في النظام المحاسبي.</translation>
    </message>
    <message>
        <source>Delete all but one of bills %1 in the accounting system.</source>
        <translation>احذف فواتير المبيعات %1 في النظام المحاسبي إلا واحدة منها.</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>الفرق</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>الطلب</translation>
    </message>
    <message>
        <source>Shop</source>
        <translation>المتجر</translation>
    </message>
    <message>
        <source>Local history</source>
        <translation>سجل الطلبات المحلي</translation>
    </message>
    <message>
        <source>Accounting</source>
        <translation>النظام المحاسبي</translation>
    </message>
    <message>
        <source>What to do</source>
        <translation>الإجراء المطلوب</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>تعذّرت الكتابة في %1: %2</translation>
    </message>
    <message>
        <source>The shop&apos;s answer for order %1 is not an order.</source>
        <translation>رد المتجر على الطلب %1 ليس طلبًا.</translation>
    </message>
    <message>
        <source>history %1 / %2</source>
        <translation>السجل %1 / %2</translation>
    </message>
    <message>
        <source>bills %1 / %2</source>
        <translation>فواتير المبيعات %1 / %2</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>تعذّرت الكتابة في %1: %2</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>تعذّرت الكتابة في %1</translation>
    </message>
    <message>
        <source>the expression ends too early</source>
        <translation>ينتهي التعبير قبل أوانه</translation>
    </message>
    <message>
        <source>unexpected &quot;%1&quot;</source>
        <translation>&quot;%1&quot; غير متوقع</translation>
    </message>
    <message>
        <source>expected &quot;%1&quot;</source>
        <translation>المتوقع &quot;%1&quot;</translation>
    </message>
    <message>
        <source>expected &quot;%1&quot; before &quot;%2&quot;</source>
        <translation>المتوقع &quot;%1&quot; قبل &quot;%2&quot;</translation>
    </message>
    <message>
        <source>the expression has more than %1 parts</source>
        <translation>عدد أجزاء التعبير أكثر من %1</translation>
    </message>
    <message>
        <source>%1 takes %2 values, not %3</source>
        <translation>عدد قيم الدالة %1 يجب أن يكون %2، لا %3</translation>
    </message>
    <message>
        <source>unterminated text</source>
        <translation>نص غير منتهٍ</translation>
    </message>
    <message>
        <source>unknown function &quot;%1&quot;</source>
        <translation>دالة غير معروفة &quot;%1&quot;</translation>
    </message>
    <message>
        <source>a field name must follow &quot;%1.&quot;</source>
        <translation>يجب أن يلي &quot;%1.&quot; اسم حقل</translation>
    </message>
    <message>
        <source>the expression nests too deep (more than %1 brackets)</source>
        <translation>التعبير متداخل أكثر من اللازم (أكثر من %1 من الأقواس)</translation>
    </message>
    <message>
        <source>empty expression</source>
        <translation>تعبير فارغ</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 في %2</translation>
    </message>
    <message>
        <source>missing &quot;]&quot;</source>
        <translation>&quot;]&quot; مفقود</translation>
    </message>
    <message>
        <source>%1 in [%2</source>
        <translation>%1 في [%2</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot; is not a number</source>
        <translation>%1 &quot;%2&quot; ليس رقمًا</translation>
    </message>
    <message>
        <source>division by zero</source>
        <translation>قسمة على صفر</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>الملف فارغ</translation>
    </message>
    <message>
        <source>not a report template (it starts with &lt;%1&gt;)</source>
        <translation>ليس قالب تقرير (يبدأ بالعنصر &lt;%1&gt;)</translation>
    </message>
    <message>
        <source>content after &lt;/report&gt;</source>
        <translation>محتوى بعد &lt;/report&gt;</translation>
    </message>
    <message>
        <source>Cannot read report template %1: line %2: %3</source>
        <translation>تعذّرت قراءة قالب التقرير %1: السطر %2: %3</translation>
    </message>
    <message>
        <source>unexpected element &lt;%1&gt;</source>
        <translation>عنصر غير متوقع &lt;%1&gt;</translation>
    </message>
    <message>
        <source>unknown attribute &quot;%1&quot; on &lt;%2&gt;</source>
        <translation>سمة غير معروفة &quot;%1&quot; في العنصر &lt;%2&gt;</translation>
    </message>
    <message>
        <source>unknown unit &quot;%1&quot;</source>
        <translation>وحدة قياس غير معروفة &quot;%1&quot;</translation>
    </message>
    <message>
        <source>page size must be positive</source>
        <translation>يجب أن يكون حجم الصفحة موجبًا</translation>
    </message>
    <message>
        <source>unknown orientation &quot;%1&quot;</source>
        <translation>اتجاه غير معروف &quot;%1&quot;</translation>
    </message>
    <message>
        <source>margins need four numbers: left top right bottom</source>
        <translation>الهوامش تحتاج إلى أربعة أرقام: يسار، أعلى، يمين، أسفل</translation>
    </message>
    <message>
        <source>unknown band type &quot;%1&quot;</source>
        <translation>نوع شريط غير معروف &quot;%1&quot;</translation>
    </message>
    <message>
        <source>a group header needs a condition</source>
        <translation>رأس المجموعة يحتاج إلى شرط</translation>
    </message>
    <message>
        <source>font size must be positive</source>
        <translation>يجب أن يكون حجم الخط موجبًا</translation>
    </message>
    <message>
        <source>unknown alignment &quot;%1&quot;</source>
        <translation>محاذاة غير معروفة &quot;%1&quot;</translation>
    </message>
    <message>
        <source>unknown vertical alignment &quot;%1&quot;</source>
        <translation>محاذاة رأسية غير معروفة &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the decimal separator must be one character</source>
        <translation>يجب أن يكون الفاصل العشري حرفًا واحدًا</translation>
    </message>
    <message>
        <source>unknown frame side &quot;%1&quot;</source>
        <translation>جانب إطار غير معروف &quot;%1&quot;</translation>
    </message>
    <message>
        <source>unknown QR error correction level &quot;%1&quot; (M, Q or H)</source>
        <translation>مستوى تصحيح أخطاء غير معروف لرمز QR ‏&quot;%1&quot; (M أو Q أو H)</translation>
    </message>
    <message>
        <source>picture &quot;%1&quot; holds no PNG or JPEG image</source>
        <translation>الصورة &quot;%1&quot; لا تحتوي على صورة PNG أو JPEG</translation>
    </message>
    <message>
        <source>Cannot read report template %1: %2</source>
        <translation>تعذّرت قراءة قالب التقرير %1: %2</translation>
    </message>
    <message>
        <source>Cannot write report template %1: %2</source>
        <translation>تعذّرت كتابة قالب التقرير %1: %2</translation>
    </message>
    <message>
        <source>Cannot read prepared report %1: %2</source>
        <translation>تعذّرت قراءة التقرير المُعدّ %1: %2</translation>
    </message>
    <message>
        <source>not a prepared report</source>
        <translation>ليس تقريرًا مُعدًّا</translation>
    </message>
    <message>
        <source>written by a newer version (format %1)</source>
        <translation>كُتب بإصدار أحدث (الصيغة %1)</translation>
    </message>
    <message>
        <source>the file is damaged</source>
        <translation>الملف تالف</translation>
    </message>
    <message>
        <source>%1 object %2</source>
        <translation>%1، العنصر %2</translation>
    </message>
    <message>
        <source>%1: %2 in %3</source>
        <translation>%1: %2 في %3</translation>
    </message>
    <message>
        <source>%1: a page holds one data band only</source>
        <translation>%1: الصفحة لا تحمل إلا شريط بيانات واحدًا</translation>
    </message>
    <message>
        <source>%1: a group header needs a data band on its page</source>
        <translation>%1: رأس المجموعة يحتاج إلى شريط بيانات في صفحته</translation>
    </message>
    <message>
        <source>%1: a group footer without a group header</source>
        <translation>%1: تذييل مجموعة بلا رأس مجموعة</translation>
    </message>
    <message>
        <source>%1: unknown dataset &quot;%2&quot;</source>
        <translation>%1: مجموعة بيانات غير معروفة &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1: unknown number format &quot;%2&quot;</source>
        <translation>%1: تنسيق أرقام غير معروف &quot;%2&quot;</translation>
    </message>
    <message>
        <source>unknown dataset &quot;%1&quot;</source>
        <translation>مجموعة بيانات غير معروفة &quot;%1&quot;</translation>
    </message>
    <message>
        <source>unknown field %1</source>
        <translation>حقل غير معروف %1</translation>
    </message>
    <message>
        <source>a field name must follow &quot;%1&quot;</source>
        <translation>يجب أن يلي &quot;%1&quot; اسم حقل</translation>
    </message>
    <message>
        <source>unknown variable &quot;%1&quot;</source>
        <translation>متغير غير معروف &quot;%1&quot;</translation>
    </message>
    <message>
        <source>variable &quot;%1&quot; refers to itself</source>
        <translation>المتغير &quot;%1&quot; يشير إلى نفسه</translation>
    </message>
    <message>
        <source>Cannot print: no printer is installed</source>
        <translation>تتعذّر الطباعة: لا توجد طابعة مثبّتة</translation>
    </message>
    <message>
        <source>Cannot print: there is no printer called %1</source>
        <translation>تتعذّر الطباعة: لا توجد طابعة باسم %1</translation>
    </message>
    <message>
        <source>The QR code cannot hold %1 bytes of text</source>
        <translation>لا يتسع رمز QR لنص طوله %1 بايت</translation>
    </message>
    <message>
        <source>%1 is %2 bytes long in UTF-8; the tax invoice QR code allows 255</source>
        <translation>طول %1 هو %2 بايت بترميز UTF-8، ورمز QR للفاتورة الضريبية يسمح بـ 255 فقط</translation>
    </message>
    <message>
        <source>Cannot print: the device cannot be painted on</source>
        <translation>تتعذّر الطباعة: لا يمكن الرسم على الجهاز</translation>
    </message>
</context>
<context>
    <name>SalesReports</name>
    <message>
        <source>Monthly Sales Report</source>
        <translation>تقرير المبيعات الشهرية</translation>
    </message>
    <message>
        <source>Best selling products</source>
        <translation>المنتجات الأكثر مبيعًا</translation>
    </message>
    <message>
        <source>Sales depending on the payment method</source>
        <translation>المبيعات حسب طريقة الدفع</translation>
    </message>
    <message>
        <source>Customer List</source>
        <translation>قائمة العملاء</translation>
    </message>
    <message>
        <source>The monthly sales report has no data: there are no completed orders yet.</source>
        <translation>لا توجد بيانات لتقرير المبيعات الشهرية: لا توجد طلبات مكتملة بعد.</translation>
    </message>
    <message>
        <source>Date:[Date]</source>
        <translation>التاريخ: [Date]</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>الرقم</translation>
    </message>
    <message>
        <source>Customer Name</source>
        <translation>اسم العميل</translation>
    </message>
    <message>
        <source>City</source>
        <translation>المدينة</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>العنوان</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>الجوال</translation>
    </message>
    <message>
        <source>Last Order</source>
        <translation>آخر طلب</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>البريد الإلكتروني</translation>
    </message>
    <message>
        <source>Orders Total</source>
        <translation>الإجمالي</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>الجهاز</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>الدولة</translation>
    </message>
    <message>
        <source>Report Date: [Date]</source>
        <translation>تاريخ التقرير: [Date]</translation>
    </message>
    <message>
        <source>SKU</source>
        <translation>رمز المنتج</translation>
    </message>
    <message>
        <source>Product Name</source>
        <translation>اسم المنتج</translation>
    </message>
    <message>
        <source>Total Quantity</source>
        <translation>إجمالي الكمية</translation>
    </message>
    <message>
        <source>Page [Page#]</source>
        <translation>صفحة [Page#]</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>التاريخ:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>الوقت:</translation>
    </message>
    <message>
        <source>Payment Method</source>
        <translation>طريقة الدفع</translation>
    </message>
    <message>
        <source>Orders No</source>
        <translation>عدد الطلبات</translation>
    </message>
    <message>
        <source>Total Sales</source>
        <translation>إجمالي المبيعات</translation>
    </message>
    <message>
        <source>Order Average</source>
        <translation>متوسط الطلب</translation>
    </message>
    <message>
        <source>Total Lines</source>
        <translation>البنود</translation>
    </message>
    <message>
        <source>Total customers</source>
        <translation>العملاء</translation>
    </message>
    <message>
        <source>Total Item QTY</source>
        <translation>كمية المنتجات</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>الشهر</translation>
    </message>
    <message>
        <source>%1 Sales</source>
        <translation>مبيعات %1</translation>
    </message>
    <message>
        <source>%1 shipping Fee</source>
        <translation>رسوم شحن %1</translation>
    </message>
    <message>
        <source>TOTALS</source>
        <translation>الإجماليات</translation>
    </message>
    <message>
        <source>NET SALES</source>
        <translation>صافي المبيعات</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>التاريخ</translation>
    </message>
    <message>
        <source>January</source>
        <translation>يناير</translation>
    </message>
    <message>
        <source>February</source>
        <translation>فبراير</translation>
    </message>
    <message>
        <source>March</source>
        <translation>مارس</translation>
    </message>
    <message>
        <source>April</source>
        <translation>أبريل</translation>
    </message>
    <message>
        <source>May</source>
        <translation>مايو</translation>
    </message>
    <message>
        <source>June</source>
        <translation>يونيو</translation>
    </message>
    <message>
        <source>July</source>
        <translation>يوليو</translation>
    </message>
    <message>
        <source>August</source>
        <translation>أغسطس</translation>
    </message>
    <message>
        <source>September</source>
        <translation>سبتمبر</translation>
    </message>
    <message>
        <source>October</source>
        <translation>أكتوبر</translation>
    </message>
    <message>
        <source>November</source>
        <translation>نوفمبر</translation>
    </message>
    <message>
        <source>December</source>
        <translation>ديسمبر</translation>
    </message>
    <message>
        <source>Reconciliation</source>
        <translation>المطابقة</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>الفرق</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>الطلب</translation>
    </message>
    <message>
        <source>Shop</source>
        <translation>المتجر</translation>
    </message>
    <message>
        <source>Local history</source>
        <translation>سجل الطلبات المحلي</translation>
    </message>
    <message>
        <source>Accounting</source>
        <translation>النظام المحاسبي</translation>
    </message>
    <message>
        <source>What to do</source>
        <translation>الإجراء المطلوب</translation>
    </message>
    <message>
        <source>The folder %1 could not be made; the report uses its built-in design.</source>
        <translation>تعذّر إنشاء المجلد %1؛ سيستخدم التقرير تصميمه المدمج.</translation>
    </message>
    <message>
        <source>%1; the report uses its built-in design.</source>
        <translation>%1؛ سيستخدم التقرير تصميمه المدمج.</translation>
    </message>
</context>
<context>
    <name>ShopClient</name>
    <message>
        <source><byte value="xd"/>
The shop&apos;s certificate cannot be verified. If the shop uses a certificate of its own (one no certificate authority signed), save it as a PEM file and name that file in config.ini, section [Connection], as TrustedCertificates=/path/to/shop-cert.pem.</source>
        <translation><byte value="xd"/>
تعذّر التحقق من شهادة المتجر. إذا كان المتجر يستخدم شهادة خاصة به (لم توقّعها جهة إصدار شهادات)، فاحفظها في ملف PEM وحدد هذا الملف في config.ini، في القسم [Connection]، بالصيغة TrustedCertificates=/path/to/shop-cert.pem.</translation>
    </message>
    <message>
        <source>The relay service</source>
        <translation>خدمة الوسيط</translation>
    </message>
    <message>
        <source>The shop</source>
        <translation>المتجر</translation>
    </message>
    <message>
        <source>The certificate file &quot;%1&quot; named by TrustedCertificates in config.ini cannot be read: %2</source>
        <translation>تعذّرت قراءة ملف الشهادات &quot;%1&quot; المحدد في TrustedCertificates في config.ini: %2</translation>
    </message>
    <message>
        <source>The certificate file &quot;%1&quot; named by TrustedCertificates in config.ini holds no PEM certificate.</source>
        <translation>ملف الشهادات &quot;%1&quot; المحدد في TrustedCertificates في config.ini لا يحتوي على أي شهادة PEM.</translation>
    </message>
    <message>
        <source>%1 answered &quot;%2&quot; to %3 %4</source>
        <translation>جاء ردّ %1 بـ &quot;%2&quot; على %3 %4</translation>
    </message>
    <message>
        <source> (a redirect, which is not followed).</source>
        <translation> (إعادة توجيه، ولا يتبعها البرنامج).</translation>
    </message>
    <message>
        <source> (a redirect to %1, which is not followed).</source>
        <translation> (إعادة توجيه إلى %1، ولا يتبعها البرنامج).</translation>
    </message>
    <message>
        <source>Tried %1 times.</source>
        <translation>عدد المحاولات: %1.</translation>
    </message>
    <message>
        <source>%1 asked to wait %2 seconds more, longer than a request may wait (%3 seconds in all).</source>
        <translation>طلب %1 الانتظار %2 ثانية أخرى، وهذا أطول مما يُسمح به لطلب واحد (%3 ثانية إجمالًا).</translation>
    </message>
    <message>
        <source>Waiting %1 seconds more would be longer than a request may wait (%2 seconds in all).</source>
        <translation>الانتظار %1 ثانية أخرى أطول مما يُسمح به لطلب واحد (%2 ثانية إجمالًا).</translation>
    </message>
    <message>
        <source>%1 is busy (%2); trying again in %3 (try %4 of %5).</source>
        <translation>لا يستطيع %1 الرد حاليًا (%2)؛ ستُعاد المحاولة بعد %3 (المحاولة %4 من %5).</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>ثانية واحدة</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 ثانية</translation>
    </message>
    <message>
        <source>%1 has no usable address: &quot;%2&quot; is not a complete web address starting with https:// or http://.</source>
        <translation>عنوان %1 غير صالح: &quot;%2&quot; ليس عنوان ويب كاملًا يبدأ بـ https://‎ أو http://‎.</translation>
    </message>
    <message>
        <source>%1 did not answer for 1 second: %2</source>
        <translation>لم يستجب %1 لمدة ثانية واحدة: %2</translation>
    </message>
    <message>
        <source>%1 did not answer for %2 seconds: %3</source>
        <translation>لم يستجب %1 لمدة %2 ثانية: %3</translation>
    </message>
    <message>
        <source>%1 refused the connection (nothing answers at that address): %2</source>
        <translation>رفض %1 الاتصال (لا شيء يستجيب على هذا العنوان): %2</translation>
    </message>
    <message>
        <source>%1 could not be reached: the host &quot;%2&quot; was not found.</source>
        <translation>تعذّر الوصول إلى %1: لم يُعثر على المضيف &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>%1 closed the connection before the answer was complete: %2</source>
        <translation>أغلق %1 الاتصال قبل اكتمال الرد: %2</translation>
    </message>
    <message>
        <source>The connection to %1 timed out: %2</source>
        <translation>انتهت مهلة الاتصال بالخادم %1: %2</translation>
    </message>
    <message>
        <source>The secure connection to %1 failed: %2 (%3)</source>
        <translation>فشل الاتصال الآمن بالخادم %1: %2 (%3)</translation>
    </message>
    <message>
        <source>The request to %1 failed: %2 (%3)</source>
        <translation>فشل الطلب إلى الخادم %1: %2 (%3)</translation>
    </message>
    <message>
        <source>The shop&apos;s answer to %1 is not a list of orders.</source>
        <translation>رد المتجر على %1 ليس قائمة طلبات.</translation>
    </message>
    <message>
        <source>The relay service&apos;s answer is not a list of orders.</source>
        <translation>رد خدمة الوسيط ليس قائمة طلبات.</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Quillerby is not set up yet.<byte value="xd"/>
Run &quot;quillerby-cli setup --engine sqlite&quot; (or see README for SQL Server) to create its configuration and database, then start Quillerby again.</source>
        <translation>لم يتم إعداد Quillerby بعد.<byte value="xd"/>
شغّل الأمر &quot;quillerby-cli setup --engine sqlite&quot; (أو راجع ملف README لاستخدام SQL Server) لإنشاء الإعدادات وقاعدة البيانات، ثم شغّل Quillerby مرة أخرى.</translation>
    </message>
    <message>
        <source>A connection to the database server could not be established.<byte value="xd"/>Please make sure that there is a copy of SQL Server installed, and <byte value="xd"/>that the database connection settings are correct.</source>
        <translation>تعذّر الاتصال بخادم قاعدة البيانات.<byte value="xd"/>يرجى التأكد من تثبيت نسخة من SQL Server، <byte value="xd"/>ومن صحة إعدادات الاتصال بقاعدة البيانات.</translation>
    </message>
    <message>
        <source>Failed to retrieve My Documents path.</source>
        <translation>تعذّر تحديد مسار مجلد المستندات.</translation>
    </message>
</context>
<context>
    <name>StoreTest</name>
    <message>
        <source>Congratulations!<byte value="xd"/>
Your store has been successfully connected.</source>
        <translation>تهانينا!<byte value="xd"/>
تم ربط متجرك بنجاح.</translation>
    </message>
    <message>
        <source>Invalid WooCommerce API credentials or configuration.</source>
        <translation>بيانات اعتماد واجهة WooCommerce البرمجية أو إعداداتها غير صحيحة.</translation>
    </message>
    <message>
        <source>An error occurred.<byte value="xd"/>
</source>
        <translation>حدث خطأ.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>A connection to database error occurred </source>
        <translation>حدث خطأ في الاتصال بقاعدة البيانات </translation>
    </message>
</context>
<context>
    <name>quillerby::AboutBox</name>
    <message>
        <source>About</source>
        <translation>حول البرنامج</translation>
    </message>
    <message>
        <source>Product Name</source>
        <translation>اسم البرنامج</translation>
    </message>
    <message>
        <source>Quillerby</source>
        <translation>Quillerby</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>الإصدار</translation>
    </message>
    <message>
        <source>Your WooCommerce shop, at your desk.</source>
        <translation>متجرك على WooCommerce، على مكتبك.</translation>
    </message>
    <message>
        <source>Orders, invoices, customers and sales in one place.</source>
        <translation>الطلبات والفواتير والعملاء والمبيعات في مكان واحد.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
</context>
<context>
    <name>quillerby::CitiesWindow</name>
    <message>
        <source>Merge into…</source>
        <translation>دمج في…</translation>
    </message>
    <message>
        <source>City (one of the list, or a new name):</source>
        <translation>المدينة (من القائمة، أو اسم جديد):</translation>
    </message>
    <message>
        <source>Cities</source>
        <translation>المدن</translation>
    </message>
    <message>
        <source>City names that match no city, with their orders. Select several and merge them into a city; the orders keep the names as they were typed.</source>
        <translation>أسماء المدن التي لا تطابق أي مدينة، مع طلباتها. اختر عدة أسماء وادمجها في مدينة؛ تبقى الأسماء في الطلبات كما كُتبت.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Orders</source>
        <translation>الطلبات</translation>
    </message>
    <message>
        <source>Merges</source>
        <translation>عمليات الدمج</translation>
    </message>
    <message>
        <source>City</source>
        <translation>المدينة</translation>
    </message>
    <message>
        <source>Names</source>
        <translation>الأسماء</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>التاريخ</translation>
    </message>
    <message>
        <source>Undo merge</source>
        <translation>التراجع عن الدمج</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>%1 names, %2 orders</source>
        <translation>عدد الأسماء: %1، عدد الطلبات: %2</translation>
    </message>
    <message>
        <source>Select the names to merge first.</source>
        <translation>يرجى اختيار الأسماء التي تريد دمجها أولًا.</translation>
    </message>
</context>
<context>
    <name>quillerby::ColorButton</name>
    <message>
        <source>No colour</source>
        <translation>بلا لون</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>اختيار…</translation>
    </message>
    <message>
        <source>None</source>
        <translation>لا شيء</translation>
    </message>
</context>
<context>
    <name>quillerby::ColumnDialog</name>
    <message>
        <source>Show Hide Column</source>
        <translation>إظهار وإخفاء الأعمدة</translation>
    </message>
</context>
<context>
    <name>quillerby::CustomerListModel</name>
    <message>
        <source>ID</source>
        <translation>رقم العميل</translation>
    </message>
    <message>
        <source>Last Date Purchase</source>
        <translation>تاريخ آخر شراء</translation>
    </message>
    <message>
        <source>Customer</source>
        <translation>العميل</translation>
    </message>
    <message>
        <source>Total Order</source>
        <translation>إجمالي الطلبات</translation>
    </message>
    <message>
        <source>State</source>
        <translation>المنطقة</translation>
    </message>
    <message>
        <source>Addresss</source>
        <translation>العنوان</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>الهاتف</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>البريد الإلكتروني</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>الجهاز</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>الدولة</translation>
    </message>
</context>
<context>
    <name>quillerby::CustomerListWindow</name>
    <message>
        <source>ALL CITIES</source>
        <translation>كل المدن</translation>
    </message>
    <message>
        <source>Please select city first</source>
        <translation>يرجى اختيار المدينة أولًا</translation>
    </message>
    <message>
        <source>Please enter a customer name or phone number to search for</source>
        <translation>يرجى إدخال اسم العميل أو رقم جواله للبحث عنه</translation>
    </message>
    <message>
        <source>Customer List</source>
        <translation>قائمة العملاء</translation>
    </message>
    <message>
        <source>Preview Customer Per City</source>
        <translation>عرض العملاء حسب المدينة</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>تطبيق</translation>
    </message>
    <message>
        <source>Search for a customer</source>
        <translation>البحث عن عميل</translation>
    </message>
    <message>
        <source>Name Or Mobile</source>
        <translation>الاسم أو الجوال</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>تصدير</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>مساعدة</translation>
    </message>
    <message>
        <source>Clients total number: </source>
        <translation>إجمالي عدد العملاء: </translation>
    </message>
    <message>
        <source>Clients By State</source>
        <translation>العملاء حسب المنطقة</translation>
    </message>
</context>
<context>
    <name>quillerby::DatabasePanel</name>
    <message>
        <source>Database</source>
        <translation>قاعدة البيانات</translation>
    </message>
    <message>
        <source>Embedded database (SQLite)</source>
        <translation>قاعدة بيانات مدمجة (SQLite)</translation>
    </message>
    <message>
        <source>SQL Server</source>
        <translation>SQL Server</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>استعراض...</translation>
    </message>
    <message>
        <source>Database File</source>
        <translation>ملف قاعدة البيانات</translation>
    </message>
    <message>
        <source>SQLite database (*.db);;All files (*)</source>
        <translation>قاعدة بيانات SQLite ‏(*.db);;كل الملفات (*)</translation>
    </message>
    <message>
        <source>Browse For More</source>
        <translation>البحث عن المزيد</translation>
    </message>
    <message>
        <source>Server Name</source>
        <translation>اسم الخادم</translation>
    </message>
    <message>
        <source>Authentication Type</source>
        <translation>نوع المصادقة</translation>
    </message>
    <message>
        <source>Windows Authentication</source>
        <translation>مصادقة Windows</translation>
    </message>
    <message>
        <source>Server Authentication</source>
        <translation>مصادقة الخادم</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>اسم المستخدم</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>كلمة المرور</translation>
    </message>
    <message>
        <source>Enable integration with Al ameen system</source>
        <translation>تفعيل الربط مع نظام الأمين</translation>
    </message>
    <message>
        <source>Each customer has his own account</source>
        <translation>لكل عميل حساب خاص به</translation>
    </message>
    <message>
        <source>Database Name</source>
        <translation>اسم قاعدة البيانات</translation>
    </message>
    <message>
        <source>Customer Account</source>
        <translation>حساب العملاء</translation>
    </message>
    <message>
        <source>Child customers account</source>
        <translation>حساب العملاء الفرعي</translation>
    </message>
    <message>
        <source>Test Connection</source>
        <translation>اختبار الاتصال</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Settings saved successfully</source>
        <translation>تم حفظ الإعدادات بنجاح</translation>
    </message>
    <message>
        <source>An error accured:<byte value="xd"/>
</source>
        <translation>حدث خطأ:<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Retrieving please wait...</source>
        <translation>جارٍ البحث، يرجى الانتظار...</translation>
    </message>
    <message>
        <source>A connection to the database server could not be established.<byte value="xd"/>Please make sure that there is a copy of SQL Server installed, and <byte value="xd"/>that the database connection settings are correct.</source>
        <translation>تعذّر الاتصال بخادم قاعدة البيانات.<byte value="xd"/>يرجى التأكد من تثبيت نسخة من SQL Server، <byte value="xd"/>ومن صحة إعدادات الاتصال بقاعدة البيانات.</translation>
    </message>
</context>
<context>
    <name>quillerby::DesignCanvas</name>
    <message>
        <source>The report has no page</source>
        <translation>لا يحتوي التقرير على أي صفحة</translation>
    </message>
    <message>
        <source>Band height</source>
        <translation>ارتفاع الشريط</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>نقل</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>تغيير الحجم</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>لصق</translation>
    </message>
    <message>
        <source>Align</source>
        <translation>محاذاة</translation>
    </message>
    <message>
        <source>Same size</source>
        <translation>توحيد الحجم</translation>
    </message>
    <message>
        <source>Add %1</source>
        <translation>إضافة %1</translation>
    </message>
    <message>
        <source>Add field %1</source>
        <translation>إضافة الحقل %1</translation>
    </message>
</context>
<context>
    <name>quillerby::DesignerWindow</name>
    <message>
        <source>Properties</source>
        <translation>الخصائص</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>البيانات</translation>
    </message>
    <message>
        <source>Variable</source>
        <translation>المتغير</translation>
    </message>
    <message>
        <source>Expression</source>
        <translation>التعبير</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>إضافة</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>إزالة</translation>
    </message>
    <message>
        <source>Variables</source>
        <translation>المتغيرات</translation>
    </message>
    <message>
        <source>Add variable</source>
        <translation>إضافة متغير</translation>
    </message>
    <message>
        <source>Variable%1</source>
        <translation>متغير%1</translation>
    </message>
    <message>
        <source>Remove variable</source>
        <translation>إزالة متغير</translation>
    </message>
    <message>
        <source>Data and variables</source>
        <translation>البيانات والمتغيرات</translation>
    </message>
    <message>
        <source>x %1 mm   y %2 mm</source>
        <translation>س %1 مم   ص %2 مم</translation>
    </message>
    <message>
        <source>New</source>
        <translation>جديد</translation>
    </message>
    <message>
        <source>Open…</source>
        <translation>فتح…</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Save As…</source>
        <translation>حفظ باسم…</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>معاينة</translation>
    </message>
    <message>
        <source>Page Set-up…</source>
        <translation>إعداد الصفحة…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>تراجع عن الإجراء</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>إعادة الإجراء</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>قص</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>نسخ</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>لصق</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>تحديد الكل</translation>
    </message>
    <message>
        <source>Add %1</source>
        <translation>إضافة %1</translation>
    </message>
    <message>
        <source>Add Band</source>
        <translation>إضافة شريط</translation>
    </message>
    <message>
        <source>Remove Band</source>
        <translation>إزالة الشريط</translation>
    </message>
    <message>
        <source>Move Band Up</source>
        <translation>نقل الشريط لأعلى</translation>
    </message>
    <message>
        <source>Move Band Down</source>
        <translation>نقل الشريط لأسفل</translation>
    </message>
    <message>
        <source>Align Left Edges</source>
        <translation>محاذاة الحواف اليسرى</translation>
    </message>
    <message>
        <source>Align Centres Horizontally</source>
        <translation>محاذاة المراكز أفقيًا</translation>
    </message>
    <message>
        <source>Align Right Edges</source>
        <translation>محاذاة الحواف اليمنى</translation>
    </message>
    <message>
        <source>Align Top Edges</source>
        <translation>محاذاة الحواف العليا</translation>
    </message>
    <message>
        <source>Align Centres Vertically</source>
        <translation>محاذاة المراكز رأسيًا</translation>
    </message>
    <message>
        <source>Align Bottom Edges</source>
        <translation>محاذاة الحواف السفلى</translation>
    </message>
    <message>
        <source>Same Width</source>
        <translation>توحيد العرض</translation>
    </message>
    <message>
        <source>Same Height</source>
        <translation>توحيد الارتفاع</translation>
    </message>
    <message>
        <source>Same Size</source>
        <translation>توحيد الحجم</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>إظهار الشبكة</translation>
    </message>
    <message>
        <source>Snap to Grid</source>
        <translation>الالتصاق بالشبكة</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>تكبير</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>تصغير</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ملف</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>تحرير</translation>
    </message>
    <message>
        <source>&amp;Insert</source>
        <translation>إدراج</translation>
    </message>
    <message>
        <source>&amp;Arrange</source>
        <translation>ترتيب</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>عرض</translation>
    </message>
    <message>
        <source>Grid Size</source>
        <translation>حجم الشبكة</translation>
    </message>
    <message>
        <source>%1 mm</source>
        <translation>%1 مم</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ملف</translation>
    </message>
    <message>
        <source>View</source>
        <translation>عرض</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>الصفحة %1</translation>
    </message>
    <message>
        <source>Objects</source>
        <translation>العناصر</translation>
    </message>
    <message>
        <source>Arrange</source>
        <translation>ترتيب</translation>
    </message>
    <message>
        <source>Drag onto a band: [%1.&quot;%2&quot;]</source>
        <translation>اسحب إلى شريط: [%1.&quot;%2&quot;]</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>بلا عنوان</translation>
    </message>
    <message>
        <source>Report Designer - %1[*]</source>
        <translation>مصمم التقارير - %1[*]</translation>
    </message>
    <message>
        <source>%1   %2 × %3 mm at %4, %5</source>
        <translation>‏%1   %2 × %3 مم عند %4، %5</translation>
    </message>
    <message>
        <source>%1 objects selected</source>
        <translation>العناصر المحددة: %1</translation>
    </message>
    <message>
        <source>Add page</source>
        <translation>إضافة صفحة</translation>
    </message>
    <message>
        <source>Add band</source>
        <translation>إضافة شريط</translation>
    </message>
    <message>
        <source>Remove band</source>
        <translation>إزالة شريط</translation>
    </message>
    <message>
        <source>Move band</source>
        <translation>نقل شريط</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>صورة</translation>
    </message>
    <message>
        <source>Pictures (*.png *.jpg *.jpeg *.bmp *.gif)</source>
        <translation>الصور (*.png *.jpg *.jpeg *.bmp *.gif)</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>تعذّرت قراءة %1: %2</translation>
    </message>
    <message>
        <source>%1 holds no picture that can be read</source>
        <translation>لا يحتوي %1 على صورة يمكن قراءتها</translation>
    </message>
    <message>
        <source>Save report template</source>
        <translation>حفظ قالب التقرير</translation>
    </message>
    <message>
        <source>Report templates (*.fr3)</source>
        <translation>قوالب التقارير (*.fr3)</translation>
    </message>
    <message>
        <source>Open report template</source>
        <translation>فتح قالب تقرير</translation>
    </message>
    <message>
        <source>Save the changes to the report &quot;%1&quot;?</source>
        <translation>هل تريد حفظ التغييرات على التقرير &quot;%1&quot;؟</translation>
    </message>
    <message>
        <source>Page Set-up</source>
        <translation>إعداد الصفحة</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>مخصص</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>طولي</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>عرضي</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>الورق</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>الحجم</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>الاتجاه</translation>
    </message>
    <message>
        <source>Left margin</source>
        <translation>الهامش الأيسر</translation>
    </message>
    <message>
        <source>Top margin</source>
        <translation>الهامش العلوي</translation>
    </message>
    <message>
        <source>Right margin</source>
        <translation>الهامش الأيمن</translation>
    </message>
    <message>
        <source>Bottom margin</source>
        <translation>الهامش السفلي</translation>
    </message>
    <message>
        <source>Page set-up</source>
        <translation>إعداد الصفحة</translation>
    </message>
</context>
<context>
    <name>quillerby::LoadingWindow</name>
    <message>
        <source>Fetching orders please wait</source>
        <translation>جارٍ جلب الطلبات، يرجى الانتظار</translation>
    </message>
</context>
<context>
    <name>quillerby::MainWindow</name>
    <message>
        <source>Quillerby</source>
        <translation>Quillerby</translation>
    </message>
    <message>
        <source>Processing Orders</source>
        <translation>الطلبات قيد التنفيذ</translation>
    </message>
    <message>
        <source>Synch All Orders</source>
        <translation>مزامنة جميع الطلبات</translation>
    </message>
    <message>
        <source>Customer List</source>
        <translation>قائمة العملاء</translation>
    </message>
    <message>
        <source>Customers List</source>
        <translation>قائمة العملاء</translation>
    </message>
    <message>
        <source>Analytics</source>
        <translation>التحليلات</translation>
    </message>
    <message>
        <source>Program Setting</source>
        <translation>إعدادات البرنامج</translation>
    </message>
    <message>
        <source>Documentation</source>
        <translation>دليل الاستخدام</translation>
    </message>
    <message>
        <source>General Statics</source>
        <translation>الإحصائيات العامة</translation>
    </message>
    <message>
        <source>About</source>
        <translation>حول البرنامج</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج</translation>
    </message>
    <message>
        <source>Monthly Sales</source>
        <translation>المبيعات الشهرية</translation>
    </message>
    <message>
        <source>Sales By Payment Method</source>
        <translation>المبيعات حسب طريقة الدفع</translation>
    </message>
    <message>
        <source>This process takes some time to fetch orders<byte value="xd"/> from your online store do you want to continue? <byte value="xd"/> Click Yes to continue or No to cancel the process</source>
        <translation>تستغرق هذه العملية بعض الوقت لجلب الطلبات<byte value="xd"/> من متجرك الإلكتروني، هل تريد المتابعة؟ <byte value="xd"/> اختر نعم للمتابعة أو لا لإلغاء العملية</translation>
    </message>
    <message>
        <source>Your data is up to date</source>
        <translation>بياناتك محدّثة</translation>
    </message>
    <message>
        <source>Orders have been successfully fetched from the online store</source>
        <translation>تم جلب الطلبات من المتجر الإلكتروني بنجاح</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ملف</translation>
    </message>
    <message>
        <source>Orders</source>
        <translation>الطلبات</translation>
    </message>
    <message>
        <source>Reports</source>
        <translation>التقارير</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>خيارات</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>مساعدة</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>الرئيسية</translation>
    </message>
    <message>
        <source>Products List</source>
        <translation>قائمة المنتجات</translation>
    </message>
    <message>
        <source>Add Report</source>
        <translation>إضافة تقرير</translation>
    </message>
    <message>
        <source>No report is set as default, Please select one to be the default</source>
        <translation>لم يتم تعيين أي تقرير كافتراضي، يرجى اختيار تقرير ليكون الافتراضي</translation>
    </message>
    <message>
        <source>Quillerby is still working with the shop or the database. It closes as soon as that has finished.</source>
        <translation>ما زال Quillerby يعمل مع المتجر أو قاعدة البيانات، وسيُغلق فور انتهاء ذلك.</translation>
    </message>
    <message>
        <source>Do you want to exit applications?</source>
        <translation>هل تريد الخروج من البرنامج؟</translation>
    </message>
    <message>
        <source>Cities</source>
        <translation>المدن</translation>
    </message>
    <message>
        <source>Reconciliation</source>
        <translation>المطابقة</translation>
    </message>
</context>
<context>
    <name>quillerby::MonthlySalesChart</name>
    <message>
        <source>Monthly Sales</source>
        <translation>المبيعات الشهرية</translation>
    </message>
</context>
<context>
    <name>quillerby::Pie3DWidget</name>
    <message>
        <source>(none)</source>
        <translation>(لا شيء)</translation>
    </message>
</context>
<context>
    <name>quillerby::PreviewWindow</name>
    <message>
        <source>Preview</source>
        <translation>معاينة</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>فتح</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>إعداد الصفحة</translation>
    </message>
    <message>
        <source>Export to PDF</source>
        <translation>تصدير إلى PDF</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>تصدير</translation>
    </message>
    <message>
        <source>PDF file...</source>
        <translation>ملف PDF...</translation>
    </message>
    <message>
        <source>Excel workbook (XLSX)...</source>
        <translation>مصنف Excel ‏(XLSX)...</translation>
    </message>
    <message>
        <source>JPEG image...</source>
        <translation>صورة JPEG...</translation>
    </message>
    <message>
        <source>HTML page...</source>
        <translation>صفحة HTML...</translation>
    </message>
    <message>
        <source>Page width</source>
        <translation>عرض الصفحة</translation>
    </message>
    <message>
        <source>Whole page</source>
        <translation>الصفحة كاملة</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Find next</source>
        <translation>البحث عن التالي</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>غير موجود</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>الصفحة الأولى</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>الصفحة السابقة</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>الصفحة التالية</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>الصفحة الأخيرة</translation>
    </message>
    <message>
        <source>Preparing the report...</source>
        <translation>جارٍ إعداد التقرير...</translation>
    </message>
    <message>
        <source>The report has no pages</source>
        <translation>لا يحتوي التقرير على صفحات</translation>
    </message>
    <message>
        <source>of %1 ...</source>
        <translation>من %1 ...</translation>
    </message>
    <message>
        <source>of %1</source>
        <translation>من %1</translation>
    </message>
    <message>
        <source>The report is still being prepared</source>
        <translation>ما زال التقرير قيد الإعداد</translation>
    </message>
    <message>
        <source>PDF file (*.pdf)</source>
        <translation>ملف PDF ‏(*.pdf)</translation>
    </message>
    <message>
        <source>Export to Excel</source>
        <translation>تصدير إلى Excel</translation>
    </message>
    <message>
        <source>Excel workbook (*.xlsx)</source>
        <translation>مصنف Excel ‏(*.xlsx)</translation>
    </message>
    <message>
        <source>Export to JPEG</source>
        <translation>تصدير إلى JPEG</translation>
    </message>
    <message>
        <source>JPEG image (*.jpg *.jpeg)</source>
        <translation>صورة JPEG ‏(*.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>Export to HTML</source>
        <translation>تصدير إلى HTML</translation>
    </message>
    <message>
        <source>HTML page (*.html *.htm)</source>
        <translation>صفحة HTML ‏(*.html *.htm)</translation>
    </message>
    <message>
        <source>Save prepared report</source>
        <translation>حفظ التقرير المُعدّ</translation>
    </message>
    <message>
        <source>Prepared report (*.qpd)</source>
        <translation>تقرير مُعدّ (*.qpd)</translation>
    </message>
    <message>
        <source>Open prepared report</source>
        <translation>فتح تقرير مُعدّ</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>المخطط التفصيلي</translation>
    </message>
    <message>
        <source>Edit text</source>
        <translation>تعديل النص</translation>
    </message>
    <message>
        <source>Change the chosen text on this page before printing (or double-click it)</source>
        <translation>غيّر النص المختار في هذه الصفحة قبل الطباعة (أو انقر عليه نقرًا مزدوجًا)</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>نسخ</translation>
    </message>
    <message>
        <source>Copy text</source>
        <translation>نسخ النص</translation>
    </message>
    <message>
        <source>Copy page as image</source>
        <translation>نسخ الصفحة كصورة</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(فارغ)</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>الصفحة %1</translation>
    </message>
    <message>
        <source>Text on the page:</source>
        <translation>النص في الصفحة:</translation>
    </message>
</context>
<context>
    <name>quillerby::ProcessedOrdersWindow</name>
    <message>
        <source>Processed Order</source>
        <translation>الطلبات قيد التنفيذ</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>تحديد الكل</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>نقل إلى سلة المهملات</translation>
    </message>
    <message>
        <source>Change status to on-hold</source>
        <translation>تغيير الحالة إلى معلّق</translation>
    </message>
    <message>
        <source>Change status to completed</source>
        <translation>تغيير الحالة إلى مكتمل</translation>
    </message>
    <message>
        <source>Change status to cancelled</source>
        <translation>تغيير الحالة إلى ملغي</translation>
    </message>
    <message>
        <source>Bulk Actions</source>
        <translation>إجراءات جماعية</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>تطبيق</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>مساعدة</translation>
    </message>
    <message>
        <source>Show/ Hide Column</source>
        <translation>إظهار/إخفاء الأعمدة</translation>
    </message>
    <message>
        <source>Veiw</source>
        <translation>عرض</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>Print All</source>
        <translation>طباعة الكل</translation>
    </message>
    <message>
        <source>Report Designer </source>
        <translation>مصمم التقارير </translation>
    </message>
    <message>
        <source>Update Accounting System</source>
        <translation>تحديث النظام المحاسبي</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>تصدير</translation>
    </message>
    <message>
        <source>Right now</source>
        <translation>الآن</translation>
    </message>
    <message>
        <source>Total Sales:  </source>
        <translation>إجمالي المبيعات:  </translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(لا شيء)</translation>
    </message>
    <message>
        <source>At first please choose an action from the drop down list to execute it</source>
        <translation>يرجى أولًا اختيار إجراء من القائمة المنسدلة لتنفيذه</translation>
    </message>
    <message>
        <source>No order has been selected from the orders list</source>
        <translation>لم يتم تحديد أي طلب من قائمة الطلبات</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>تم</translation>
    </message>
    <message>
        <source>No report is set as default, Please select one to be the default</source>
        <translation>لم يتم تعيين أي تقرير كافتراضي، يرجى اختيار تقرير ليكون الافتراضي</translation>
    </message>
    <message>
        <source>Please select order first from order list to view it</source>
        <translation>يرجى أولًا تحديد طلب من قائمة الطلبات لعرضه</translation>
    </message>
    <message>
        <source>You did not choose any order, please select the orders you want to print and apply again</source>
        <translation>لم تختر أي طلب، يرجى تحديد الطلبات التي تريد طباعتها ثم التطبيق مرة أخرى</translation>
    </message>
    <message>
        <source>Applying &quot;%1&quot;</source>
        <translation>جارٍ تطبيق &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Moved to the trash on the shop</source>
        <translation>نُقل إلى سلة المهملات في المتجر</translation>
    </message>
    <message>
        <source>Status changed to &quot;%1&quot; on the shop</source>
        <translation>تغيّرت الحالة في المتجر إلى &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Applying &quot;%1&quot;: order %2 of %3</source>
        <translation>جارٍ تطبيق &quot;%1&quot;: الطلب %2 من %3</translation>
    </message>
    <message>
        <source>Not changed on the shop: %1</source>
        <translation>لم يتغيّر في المتجر: %1</translation>
    </message>
    <message>
        <source>Updating the accounting system</source>
        <translation>جارٍ تحديث النظام المحاسبي</translation>
    </message>
    <message>
        <source>Printing the invoices</source>
        <translation>جارٍ طباعة الفواتير</translation>
    </message>
    <message>
        <source>Printing invoice %1 of %2</source>
        <translation>جارٍ طباعة الفاتورة %1 من %2</translation>
    </message>
    <message>
        <source>Quillerby is still working with the shop or the database. It closes as soon as that has finished.</source>
        <translation>ما زال Quillerby يعمل مع المتجر أو قاعدة البيانات، وسيُغلق فور انتهاء ذلك.</translation>
    </message>
    <message>
        <source>Template %1 could not be loaded: %2; showing the built-in receipt</source>
        <translation>تعذّر تحميل القالب %1: %2؛ يُعرض الإيصال المدمج</translation>
    </message>
    <message>
        <source>Template %1 could not be loaded: %2; showing the template %3</source>
        <translation>تعذّر تحميل القالب %1: %2؛ يُعرض القالب %3</translation>
    </message>
</context>
<context>
    <name>quillerby::ProductsWindow</name>
    <message>
        <source>Products</source>
        <translation>المنتجات</translation>
    </message>
    <message>
        <source>Synch Products</source>
        <translation>مزامنة المنتجات</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>مساعدة</translation>
    </message>
    <message>
        <source>SKU</source>
        <translation>الرمز</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Stock</source>
        <translation>المخزون</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>السعر</translation>
    </message>
    <message>
        <source>Catalog Visibility</source>
        <translation>الظهور</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>التصنيفات</translation>
    </message>
    <message>
        <source>Qty</source>
        <translation>الكمية</translation>
    </message>
    <message>
        <source>Sale Price</source>
        <translation>سعر التخفيض</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>الحالة</translation>
    </message>
</context>
<context>
    <name>quillerby::PropertyEditor</name>
    <message>
        <source>Select an object or a band to see its properties.</source>
        <translation>حدد عنصرًا أو شريطًا لعرض خصائصه.</translation>
    </message>
    <message>
        <source>Position and size (mm)</source>
        <translation>الموضع والحجم (مم)</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Left, top</source>
        <translation>اليسار، الأعلى</translation>
    </message>
    <message>
        <source>Width, height</source>
        <translation>العرض، الارتفاع</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>النص</translation>
    </message>
    <message>
        <source>Literal text with [expression] parts, e.g. [prod details.&quot;qty&quot;]</source>
        <translation>نص ثابت فيه أجزاء [تعبير]، مثل [prod details.&quot;qty&quot;]</translation>
    </message>
    <message>
        <source>Evaluate [expressions]</source>
        <translation>حساب [التعبيرات]</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>الخط</translation>
    </message>
    <message>
        <source>Size (pt), colour</source>
        <translation>الحجم (نقطة)، اللون</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>عريض</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>مائل</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>يسار</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>يمين</translation>
    </message>
    <message>
        <source>Centre</source>
        <translation>وسط</translation>
    </message>
    <message>
        <source>Justify</source>
        <translation>ضبط</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>أعلى</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>منتصف</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>أسفل</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>المحاذاة</translation>
    </message>
    <message>
        <source>Right to left</source>
        <translation>من اليمين إلى اليسار</translation>
    </message>
    <message>
        <source>Word wrap</source>
        <translation>التفاف النص</translation>
    </message>
    <message>
        <source>Grow to fit the text (auto-size)</source>
        <translation>التمدد ليتسع للنص (حجم تلقائي)</translation>
    </message>
    <message>
        <source>%W.Dn: grouped number with D decimals; %W.Df: plain number</source>
        <translation>‎%W.Dn‏: رقم مجمّع بعدد D من الخانات العشرية؛ ‎%W.Df‏: رقم عادي</translation>
    </message>
    <message>
        <source>Decimal</source>
        <translation>الفاصل العشري</translation>
    </message>
    <message>
        <source>Number format</source>
        <translation>تنسيق الأرقام</translation>
    </message>
    <message>
        <source>Frame lines</source>
        <translation>خطوط الإطار</translation>
    </message>
    <message>
        <source>Lines and fill</source>
        <translation>الخطوط والتعبئة</translation>
    </message>
    <message>
        <source>Width (px), colour</source>
        <translation>العرض (بكسل)، اللون</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>التعبئة</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>الصورة</translation>
    </message>
    <message>
        <source>Load picture…</source>
        <translation>تحميل صورة…</translation>
    </message>
    <message>
        <source>Keep aspect ratio</source>
        <translation>الحفاظ على نسبة الأبعاد</translation>
    </message>
    <message>
        <source>QR code</source>
        <translation>رمز QR</translation>
    </message>
    <message>
        <source>What the code holds: text with [expression] parts, e.g. https://shop.example/orders/[order head.&quot;order_id&quot;]</source>
        <translation>محتوى الرمز: نص فيه أجزاء [تعبير]، مثل https://shop.example/orders/[order head.&quot;order_id&quot;]</translation>
    </message>
    <message>
        <source>Tax invoice content</source>
        <translation>محتوى الفاتورة الضريبية</translation>
    </message>
    <message>
        <source>The seller, VAT number, time and amounts of the order, as tax invoices print them; empty while no VAT registration number is set</source>
        <translation>البائع والرقم الضريبي ووقت الطلب ومبالغه، كما تطبعها الفواتير الضريبية؛ يبقى فارغًا ما دام الرقم الضريبي غير محدد</translation>
    </message>
    <message>
        <source>M (15 %)</source>
        <translation>M ‏(15 %)</translation>
    </message>
    <message>
        <source>Q (25 %)</source>
        <translation>Q ‏(25 %)</translation>
    </message>
    <message>
        <source>H (30 %)</source>
        <translation>H ‏(30 %)</translation>
    </message>
    <message>
        <source>How much of the code may be damaged and still read; more makes the modules smaller</source>
        <translation>مقدار ما يمكن أن يتلف من الرمز مع بقائه مقروءًا؛ كلما زاد صغُرت وحداته</translation>
    </message>
    <message>
        <source>Error correction</source>
        <translation>تصحيح الأخطاء</translation>
    </message>
    <message>
        <source>Band</source>
        <translation>الشريط</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>النوع</translation>
    </message>
    <message>
        <source>Height (mm)</source>
        <translation>الارتفاع (مم)</translation>
    </message>
    <message>
        <source>Dataset</source>
        <translation>مجموعة البيانات</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>الشرط</translation>
    </message>
    <message>
        <source>Position and size</source>
        <translation>الموضع والحجم</translation>
    </message>
    <message>
        <source>Expressions</source>
        <translation>التعبيرات</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>حجم الخط</translation>
    </message>
    <message>
        <source>Text colour</source>
        <translation>لون النص</translation>
    </message>
    <message>
        <source>Vertical alignment</source>
        <translation>المحاذاة الرأسية</translation>
    </message>
    <message>
        <source>Auto-size</source>
        <translation>الحجم التلقائي</translation>
    </message>
    <message>
        <source>Decimal separator</source>
        <translation>الفاصل العشري</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>الإطار</translation>
    </message>
    <message>
        <source>Line width</source>
        <translation>عرض الخط</translation>
    </message>
    <message>
        <source>Line colour</source>
        <translation>لون الخط</translation>
    </message>
    <message>
        <source>Keep aspect</source>
        <translation>الحفاظ على النسبة</translation>
    </message>
    <message>
        <source>QR code content</source>
        <translation>محتوى رمز QR</translation>
    </message>
    <message>
        <source>Band name</source>
        <translation>اسم الشريط</translation>
    </message>
    <message>
        <source>Band height</source>
        <translation>ارتفاع الشريط</translation>
    </message>
    <message>
        <source>Band dataset</source>
        <translation>مجموعة بيانات الشريط</translation>
    </message>
    <message>
        <source>Group condition</source>
        <translation>شرط المجموعة</translation>
    </message>
    <message>
        <source>%1 objects</source>
        <translation>العناصر: %1</translation>
    </message>
    <message>
        <source>Band: %1</source>
        <translation>الشريط: %1</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>الخصائص</translation>
    </message>
    <message>
        <source>Clip to the box</source>
        <translation>القص عند حدود المربع</translation>
    </message>
    <message>
        <source>Shrink to fit</source>
        <translation>التصغير ليتسع</translation>
    </message>
    <message>
        <source>End cut-off text with …</source>
        <translation>إنهاء النص المقطوع بـ …</translation>
    </message>
    <message>
        <source>The band prints only where this expression gives a value that is neither empty nor zero; leave it empty to print the band always</source>
        <translation>لا يُطبع الشريط إلا حيث يعطي هذا التعبير قيمة غير فارغة وغير صفرية؛ اتركه فارغًا ليُطبع الشريط دائمًا</translation>
    </message>
    <message>
        <source>Print when</source>
        <translation>الطباعة عند</translation>
    </message>
</context>
<context>
    <name>quillerby::ReconciliationWindow</name>
    <message>
        <source>Reconciliation</source>
        <translation>المطابقة</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>من:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>إلى:</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>قارن</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>Shop: orders / total</source>
        <translation>المتجر: الطلبات / الإجمالي</translation>
    </message>
    <message>
        <source>Local history: orders / total</source>
        <translation>سجل الطلبات المحلي: الطلبات / الإجمالي</translation>
    </message>
    <message>
        <source>Accounting: bills / total</source>
        <translation>النظام المحاسبي: فواتير المبيعات / الإجمالي</translation>
    </message>
    <message>
        <source>Sync these orders again</source>
        <translation>أعد مزامنة هذه الطلبات</translation>
    </message>
    <message>
        <source>Open in the shop</source>
        <translation>افتح في المتجر</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>تصدير</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>الملخص</translation>
    </message>
    <message>
        <source>Differences</source>
        <translation>الفروق</translation>
    </message>
    <message>
        <source>Orders of %1 to %2</source>
        <translation>طلبات الفترة من %1 إلى %2</translation>
    </message>
    <message>
        <source>(not on the shop)</source>
        <translation>(غير موجود في المتجر)</translation>
    </message>
    <message>
        <source>Everything agrees.</source>
        <translation>كل شيء متطابق.</translation>
    </message>
    <message>
        <source>Differences: %1</source>
        <translation>عدد الفروق: %1</translation>
    </message>
    <message>
        <source>History less shop</source>
        <translation>السجل ناقص المتجر</translation>
    </message>
    <message>
        <source>Bills less history</source>
        <translation>فواتير المبيعات ناقص السجل</translation>
    </message>
    <message>
        <source>Stored again from the shop: %1; removed from the history: %2.</source>
        <translation>أُعيد حفظها من المتجر: %1؛ أُزيلت من سجل الطلبات المحلي: %2.</translation>
    </message>
</context>
<context>
    <name>quillerby::SalesReportViewer</name>
    <message>
        <source>Monthly Sales Report</source>
        <translation>تقرير المبيعات الشهرية</translation>
    </message>
    <message>
        <source>Best selling products</source>
        <translation>المنتجات الأكثر مبيعًا</translation>
    </message>
    <message>
        <source>Sales depending on the payment method</source>
        <translation>المبيعات حسب طريقة الدفع</translation>
    </message>
</context>
<context>
    <name>quillerby::SettingsWindow</name>
    <message>
        <source>Setting</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>DataBase Setting</source>
        <translation>قاعدة البيانات</translation>
    </message>
    <message>
        <source>Taxes &amp;&amp; Numbers</source>
        <translation>الضرائب والأرقام</translation>
    </message>
    <message>
        <source>Store Setting</source>
        <translation>إعدادات المتجر</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>اللغة</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>التالي</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>مساعدة</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>إنهاء</translation>
    </message>
    <message>
        <source>Store Details</source>
        <translation>بيانات المتجر</translation>
    </message>
    <message>
        <source>The new language takes effect when you start the program again.</source>
        <translation>تُطبَّق اللغة الجديدة عند تشغيل البرنامج مرة أخرى.</translation>
    </message>
    <message>
        <source>Settings are not saved, the program<byte value="xd"/>Will be close if you click Yes</source>
        <translation>لم يتم حفظ الإعدادات، وسيُغلق البرنامج<byte value="xd"/>إذا اخترت نعم</translation>
    </message>
    <message>
        <source>Tax settings have not been saved, do you  <byte value="xd"/> want to save before closing?</source>
        <translation>لم يتم حفظ إعدادات الضرائب، هل تريد  <byte value="xd"/> حفظها قبل الإغلاق؟</translation>
    </message>
</context>
<context>
    <name>quillerby::StatisticsWindow</name>
    <message>
        <source>General Static</source>
        <translation>الإحصائيات العامة</translation>
    </message>
    <message>
        <source>More Details</source>
        <translation>مزيد من التفاصيل</translation>
    </message>
    <message>
        <source>Sales By Cities</source>
        <translation>المبيعات حسب المدن</translation>
    </message>
    <message>
        <source>Top Products</source>
        <translation>المنتجات الأكثر مبيعًا</translation>
    </message>
    <message>
        <source>More Detail</source>
        <translation>مزيد من التفاصيل</translation>
    </message>
    <message>
        <source>Orders Summary</source>
        <translation>ملخص الطلبات</translation>
    </message>
    <message>
        <source>Completed Orders:</source>
        <translation>الطلبات المكتملة:</translation>
    </message>
    <message>
        <source>Cancelled Orders:</source>
        <translation>الطلبات الملغاة:</translation>
    </message>
    <message>
        <source>Failed Orders:</source>
        <translation>الطلبات الفاشلة:</translation>
    </message>
    <message>
        <source>Payment Method</source>
        <translation>طريقة الدفع</translation>
    </message>
    <message>
        <source>Sales By Payment Method</source>
        <translation>المبيعات حسب طريقة الدفع</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>تصدير</translation>
    </message>
    <message>
        <source>Save this list as a CSV or Excel file</source>
        <translation>حفظ هذه القائمة كملف CSV أو Excel</translation>
    </message>
    <message>
        <source>Customer Name</source>
        <translation>اسم العميل</translation>
    </message>
    <message>
        <source>Orders No</source>
        <translation>عدد الطلبات</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>الإجمالي</translation>
    </message>
    <message>
        <source>Returning Customer</source>
        <translation>العملاء العائدون</translation>
    </message>
    <message>
        <source> Last Date Purchased</source>
        <translation> تاريخ آخر شراء</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>الجوال</translation>
    </message>
    <message>
        <source>Please consider that the following valuable customers  have not purchased from your</source>
        <translation>يرجى الانتباه إلى أن العملاء المميزين التاليين لم يشتروا من</translation>
    </message>
    <message>
        <source> store for more than 45 Days.</source>
        <translation> متجرك منذ أكثر من 45 يومًا.</translation>
    </message>
    <message>
        <source>Top Device</source>
        <translation>الأجهزة الأكثر استخدامًا</translation>
    </message>
    <message>
        <source>Period:</source>
        <translation>الفترة:</translation>
    </message>
    <message>
        <source>All</source>
        <translation>الكل</translation>
    </message>
    <message>
        <source>Last 30 days</source>
        <translation>آخر 30 يومًا</translation>
    </message>
    <message>
        <source>This year</source>
        <translation>هذه السنة</translation>
    </message>
    <message>
        <source>Last year</source>
        <translation>السنة الماضية</translation>
    </message>
    <message>
        <source>Custom range</source>
        <translation>فترة مخصصة</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>من:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>إلى:</translation>
    </message>
    <message>
        <source>QTY</source>
        <translation>الكمية</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(لا شيء)</translation>
    </message>
    <message>
        <source>Lapsed customers</source>
        <translation>العملاء المنقطعون</translation>
    </message>
    <message>
        <source>Returning customers</source>
        <translation>العملاء العائدون</translation>
    </message>
    <message>
        <source>Since %1 Days</source>
        <translation>منذ %1 يوم</translation>
    </message>
</context>
<context>
    <name>quillerby::StorePage</name>
    <message>
        <source>Connect To Store Using WooCommerce REST API</source>
        <translation>الربط بالمتجر عبر واجهة WooCommerce REST API</translation>
    </message>
    <message>
        <source>Please enter your online store link as it is written</source>
        <translation>يرجى إدخال رابط متجرك الإلكتروني كما هو مكتوب</translation>
    </message>
    <message>
        <source>In the browser.</source>
        <translation>في المتصفح.</translation>
    </message>
    <message>
        <source>Test Cnnection</source>
        <translation>اختبار الاتصال</translation>
    </message>
    <message>
        <source>Please Wait...</source>
        <translation>يرجى الانتظار...</translation>
    </message>
    <message>
        <source>Please Follow this link for how to generate WooCmmerce REST API</source>
        <translation>يرجى اتباع هذا الرابط لمعرفة طريقة إنشاء مفاتيح WooCommerce REST API</translation>
    </message>
    <message>
        <source>Your Store Link</source>
        <translation>رابط متجرك</translation>
    </message>
    <message>
        <source>Consumer key</source>
        <translation>مفتاح المستهلك (Consumer key)</translation>
    </message>
    <message>
        <source>Consumer secret</source>
        <translation>الرمز السري للمستهلك (Consumer secret)</translation>
    </message>
    <message>
        <source>Please fill in all fields before proceeding</source>
        <translation>يرجى تعبئة جميع الحقول قبل المتابعة</translation>
    </message>
</context>
<context>
    <name>quillerby::TaxTableModel</name>
    <message>
        <source>ID</source>
        <translation>المعرّف</translation>
    </message>
    <message>
        <source>TaxeName</source>
        <translation>اسم الضريبة</translation>
    </message>
    <message>
        <source>Rate</source>
        <translation>النسبة</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>الأولوية</translation>
    </message>
    <message>
        <source>compound</source>
        <translation>مركّبة</translation>
    </message>
    <message>
        <source>shipping</source>
        <translation>على الشحن</translation>
    </message>
</context>
<context>
    <name>quillerby::TaxesPage</name>
    <message>
        <source>Tax Processing</source>
        <translation>معالجة الضرائب</translation>
    </message>
    <message>
        <source>Tax processing will be within the online store</source>
        <translation>تتم معالجة الضرائب في المتجر الإلكتروني</translation>
    </message>
    <message>
        <source>Tax processing will be within the program here</source>
        <translation>تتم معالجة الضرائب هنا في البرنامج</translation>
    </message>
    <message>
        <source>Add Tax</source>
        <translation>إضافة ضريبة</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Delete Tax</source>
        <translation>حذف الضريبة</translation>
    </message>
    <message>
        <source>Number Format</source>
        <translation>تنسيق الأرقام</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>Thousands separator</source>
        <translation>فاصل الآلاف</translation>
    </message>
    <message>
        <source>Number of digits after the decimal point:</source>
        <translation>عدد الخانات بعد الفاصلة العشرية:</translation>
    </message>
    <message>
        <source>15 digits, e.g. 300000000000003</source>
        <translation>15 رقمًا، مثل 300000000000003</translation>
    </message>
    <message>
        <source>Seller name</source>
        <translation>اسم البائع</translation>
    </message>
    <message>
        <source>VAT registration number</source>
        <translation>الرقم الضريبي</translation>
    </message>
    <message>
        <source>Are you sure you want to delete?</source>
        <translation>هل أنت متأكد من الحذف؟</translation>
    </message>
    <message>
        <source>The thousands separator must be consistent with the global currency format</source>
        <translation>يجب أن يتوافق فاصل الآلاف مع تنسيق العملة العام</translation>
    </message>
    <message>
        <source>The decimal digit number must be consistent with the global currency format</source>
        <translation>يجب أن يتوافق عدد الخانات العشرية مع تنسيق العملة العام</translation>
    </message>
    <message>
        <source>successfully updated</source>
        <translation>تم التحديث بنجاح</translation>
    </message>
    <message>
        <source>The VAT registration number must have 15 digits (it has %1 characters)</source>
        <translation>يجب أن يتكون الرقم الضريبي من 15 رقمًا (عدد خاناته الآن %1)</translation>
    </message>
    <message>
        <source>The VAT registration number may hold only the digits 0 to 9</source>
        <translation>لا يجوز أن يحتوي الرقم الضريبي إلا على الأرقام من 0 إلى 9</translation>
    </message>
    <message>
        <source>The VAT registration number must start and end with 3</source>
        <translation>يجب أن يبدأ الرقم الضريبي بالرقم 3 وينتهي به</translation>
    </message>
    <message>
        <source>Enter the seller name that goes with the VAT registration number</source>
        <translation>أدخل اسم البائع المرتبط بالرقم الضريبي</translation>
    </message>
    <message>
        <source>The seller name is too long: at most 150 characters, and at most 255 bytes in the QR code (an Arabic letter takes 2)</source>
        <translation>اسم البائع طويل جدًا: 150 حرفًا على الأكثر، و255 بايت على الأكثر في رمز QR (الحرف العربي يشغل بايتين)</translation>
    </message>
    <message>
        <source>Seller on Tax Invoices</source>
        <translation>البائع في الفواتير الضريبية</translation>
    </message>
    <message>
        <source>Printed under the seller name; optional</source>
        <translation>يُطبع تحت اسم البائع؛ اختياري</translation>
    </message>
    <message>
        <source>Seller name in Arabic</source>
        <translation>اسم البائع بالعربية</translation>
    </message>
    <message>
        <source>The seller name in Arabic is too long: at most 150 characters</source>
        <translation>اسم البائع بالعربية طويل جدًا: 150 حرفًا على الأكثر</translation>
    </message>
</context>
<context>
    <name>quillerby::TemplateWindow</name>
    <message>
        <source>Add Report</source>
        <translation>إضافة تقرير</translation>
    </message>
    <message>
        <source>Template Name</source>
        <translation>اسم القالب</translation>
    </message>
    <message>
        <source>File Path</source>
        <translation>مسار الملف</translation>
    </message>
    <message>
        <source>Set As Default Report</source>
        <translation>تعيين كتقرير افتراضي</translation>
    </message>
    <message>
        <source>First</source>
        <translation>الأول</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>السابق</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>التالي</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>الأخير</translation>
    </message>
    <message>
        <source>Add New Report</source>
        <translation>إضافة تقرير جديد</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Report Designer</source>
        <translation>مصمم التقارير</translation>
    </message>
    <message>
        <source>Edit the current template&apos;s file in the report designer</source>
        <translation>تعديل ملف القالب الحالي في مصمم التقارير</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>مساعدة</translation>
    </message>
    <message>
        <source>Choose a template</source>
        <translation>اختر قالبًا</translation>
    </message>
    <message>
        <source>Fr3 Report (*.fr3)</source>
        <translation>تقرير Fr3 ‏(*.fr3)</translation>
    </message>
    <message>
        <source>Template name cannot be empty</source>
        <translation>لا يمكن أن يكون اسم القالب فارغًا</translation>
    </message>
    <message>
        <source>No default file was selected</source>
        <translation>لم يتم اختيار ملف افتراضي</translation>
    </message>
    <message>
        <source>Error 200<byte value="xd"/>Application is unable to add new report</source>
        <translation>الخطأ 200<byte value="xd"/>تعذّر على البرنامج إضافة تقرير جديد</translation>
    </message>
    <message>
        <source>There are already template with this name,<byte value="xd"/>Do you want to overwrite it?</source>
        <translation>يوجد قالب بهذا الاسم مسبقًا،<byte value="xd"/>هل تريد استبداله؟</translation>
    </message>
    <message>
        <source>Source file does not exist.</source>
        <translation>الملف المصدر غير موجود.</translation>
    </message>
    <message>
        <source>Error copying file.</source>
        <translation>حدث خطأ أثناء نسخ الملف.</translation>
    </message>
    <message>
        <source>You can&apos;&apos;t delete this default template</source>
        <translation>لا يمكنك حذف هذا القالب الافتراضي</translation>
    </message>
    <message>
        <source>You can&apos;t delete report set as default <byte value="xd"/>Please select another report as default before <byte value="xd"/>Deleting this one</source>
        <translation>لا يمكنك حذف التقرير المعيّن كافتراضي <byte value="xd"/>يرجى تعيين تقرير آخر كافتراضي قبل <byte value="xd"/>حذف هذا التقرير</translation>
    </message>
    <message>
        <source>Are you sure you want to delete?</source>
        <translation>هل أنت متأكد من الحذف؟</translation>
    </message>
    <message>
        <source>There is no report set as default report<byte value="xd"/>Please select Report as your default report</source>
        <translation>لا يوجد تقرير معيّن كتقرير افتراضي<byte value="xd"/>يرجى اختيار تقرير ليكون تقريرك الافتراضي</translation>
    </message>
    <message>
        <source>Save changes before you exit?</source>
        <translation>هل تريد حفظ التغييرات قبل الخروج؟</translation>
    </message>
</context>
</TS>
