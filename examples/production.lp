\ Production plan: two products made on two machines; maximise profit.
\ Optimum: chairs 30, tables 40, profit 2400.
Maximize
 profit: 40 chairs + 30 tables
Subject To
 assembly: 2 chairs + tables <= 100
 finish: chairs + tables <= 80
Bounds
 tables <= 40
End
