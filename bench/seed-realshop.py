#!/usr/bin/env python3
"""Gives a real WooCommerce shop (the one ../shared/realshop starts) finished orders for the benchmarks.

    eval "$(path/to/realshop/start --dir DIR)"; python3 bench/seed-realshop.py [ORDERS]

Reads REAL_SHOP_URL, REAL_SHOP_CK, REAL_SHOP_CS and REAL_SHOP_CERT; makes three products, then ORDERS
(default 3000) completed orders of one to three lines each through POST /orders/batch, 100 per request.
Standard library only; talks to 127.0.0.1 only.
"""
import base64
import json
import os
import random
import ssl
import sys
import time
import urllib.parse
import urllib.request

url = os.environ["REAL_SHOP_URL"].rstrip("/")
if urllib.parse.urlparse(url).hostname not in ("127.0.0.1", "localhost"):
    sys.exit("REAL_SHOP_URL must be on 127.0.0.1")
auth = "Basic " + base64.b64encode(f'{os.environ["REAL_SHOP_CK"]}:{os.environ["REAL_SHOP_CS"]}'.encode()).decode()
context = ssl.create_default_context(cafile=os.environ["REAL_SHOP_CERT"])


def call(method, path, body=None):
    request = urllib.request.Request(url + "/wp-json/wc/v3" + path, method=method,
                                     data=None if body is None else json.dumps(body).encode(),
                                     headers={"Authorization": auth, "Content-Type": "application/json"})
    with urllib.request.urlopen(request, context=context, timeout=600) as answer:
        return json.loads(answer.read())


total = int(sys.argv[1]) if len(sys.argv) > 1 else 3000
rng = random.Random(7)
products = [call("POST", "/products", {"name": name, "type": "simple", "regular_price": price, "sku": sku})["id"]
            for name, price, sku in (("Lamp", "26.25", "LAMP"), ("Chair", "120.00", "CHAIR"),
                                     ("Cable", "5.50", "CABLE"))]
cities = ["Riyadh", "Jeddah", "Dammam", "Mecca", "Medina"]
made = 0
started = time.time()
while made < total:
    batch = []
    for i in range(min(100, total - made)):
        n = made + i
        batch.append({
            "status": "completed", "set_paid": True, "payment_method": "cod", "payment_method_title": "Cash",
            "billing": {"first_name": f"Customer{n % 700}", "last_name": "Bench", "address_1": f"Street {n}",
                        "city": rng.choice(cities), "state": "SA-01", "country": "SA",
                        "email": f"c{n % 700}@example.com", "phone": f"05{n % 700:08d}"},
            "line_items": [{"product_id": rng.choice(products), "quantity": rng.randint(1, 3)}
                           for _ in range(rng.randint(1, 3))],
            "shipping_lines": [{"method_id": "flat_rate", "method_title": "Flat", "total": "10.00"}],
        })
    call("POST", "/orders/batch", {"create": batch})
    made += len(batch)
    print(f"{made} orders ({time.time() - started:.0f} s)", file=sys.stderr)
