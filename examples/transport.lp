\ Transport problem: two plants ship to three markets at least cost.
\ Supplies 350 and 600; demands 325, 300, 275.
Minimize
 cost: 0.225 x11 + 0.153 x12 + 0.162 x13 + 0.225 x21 + 0.162 x22 + 0.126 x23
Subject To
 seattle: x11 + x12 + x13 <= 350
 sandiego: x21 + x22 + x23 <= 600
 newyork: x11 + x21 >= 325
 chicago: x12 + x22 >= 300
 topeka: x13 + x23 >= 275
End
