\ Diet problem: the cheapest mix of three foods that meets the daily
\ needs of calories, protein and calcium.
Minimize
 cost: 2 bread + 3.5 milk + 8 cheese
Subject To
 calories: 65 bread + 150 milk + 112 cheese >= 2000
 protein: 2.2 bread + 8 milk + 7 cheese >= 55
 calcium: 4 bread + 285 milk + 208 cheese >= 800
Bounds
 bread <= 20
 milk <= 8
 cheese <= 10
End
